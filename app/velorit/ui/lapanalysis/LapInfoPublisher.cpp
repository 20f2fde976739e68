/*
 * Turns a track into a lap page and hands it to a pane, then repeats this from the stored track on
 * a language change. The object stays registered with the hub from construction to destruction.
 */
#include "velorit/ui/lapanalysis/LapInfoPublisher.h"

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/VeloritHubCodes.h"
#include "WorkspaceMgr.h"

LapInfoPublisher::LapInfoPublisher(CHtmlInfoPane* pane, const LapPageLook_S& look)
    : m_pane(pane), m_look(look), m_source(&LapTrackSet_S::Of) {
  m_listener = GetAppMsgHub().Register(&LapInfoPublisher::OnHubMessage, this);
}

LapInfoPublisher::~LapInfoPublisher() { GetAppMsgHub().Unregister(m_listener); }

void LapInfoPublisher::ShowLapInfo(CSportTrack* track) {
  m_track = track;
  m_page = BuildLapInfoPage(m_source(track), m_look, WorkspaceMgr::Instance().GetInstallFolder());
  m_pane->PublishPage(m_page);
}

int32_t LapInfoPublisher::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* self) {
  auto* publisher = static_cast<LapInfoPublisher*>(self);
  // Messages sent under this listener's own id are skipped. The page is built anew because its
  // texts are in the old language.
  if (sender != publisher->m_listener && code == kAppHubLanguageChanged) publisher->ShowLapInfo(publisher->m_track);
  return 0;
}
