/*
 * Keeps the marks last reported by a chart and puts them into the pane's page. A marks message
 * refills the record and its valid flag before the cells are updated, while a language message
 * sends the same record again. Reset drops the record and writes a new page.
 */
#include "velorit/ui/activity/dialogs/CMarkersInfoWeb.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/MarkersInfoPane.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

namespace {

PageFileRing& Files() {
  static PageFileRing files(u"MarkersInfoTempFile");
  return files;
}

}  // namespace

CMarkersInfoWeb::CMarkersInfoWeb(QWidget* parent) : CInfoPaneWeb(Files(), parent) {
  m_listener = GetAppMsgHub().Register(&CMarkersInfoWeb::OnHubMessage, this);
}

// The hub was given a raw pointer to this pane, so the registration must end before the pane does.
CMarkersInfoWeb::~CMarkersInfoWeb() { GetAppMsgHub().Unregister(m_listener); }

void CMarkersInfoWeb::Reset() {
  m_valid = false;
  WritePage();
}

void CMarkersInfoWeb::WritePage() { ShowPageText(MarkersInfoPane::BuildPage()); }

void CMarkersInfoWeb::Update() {
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  SendValues(MarkersInfoPane::Values(m_valid ? &m_markers : nullptr, units));
}

int32_t CMarkersInfoWeb::NextFileNumber() { return Files().NextNumber(); }

void CMarkersInfoWeb::ResetFileCounter() { Files().ResetCounter(); }

int32_t CMarkersInfoWeb::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* pane = static_cast<CMarkersInfoWeb*>(self);
  if (sender == pane->m_listener) return 0;
  if (code == kAppHubLanguageChanged) {
    pane->Update();
  } else if (code == kAppHubChartMarksChanged) {
    const CSportGraphWnd* chart = param.Read(kAppHubChartMarksChanged);
    // A null chart, or one without marker info, makes the record invalid, and Update then passes
    // null.
    pane->m_valid = chart && chart->GetMarkerInfo(pane->m_markers);
    pane->Update();
  }
  return 0;
}
