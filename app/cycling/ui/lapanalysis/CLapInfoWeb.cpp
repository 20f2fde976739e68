/*
 * Builds the lap page of a track, writes it to a file in the workspace folder and navigates to
 * that file. The track and the page text are kept, so a language change can build the page again
 * from the same track. The hub listener lives from the constructor to the destructor.
 */
#include "CLapInfoWeb.h"

#include <QUrl>
#include <QWebEngineSettings>

#include <filesystem>

#include "CSportDB.h"
#include "VeloritHubCodes.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"

CLapInfoWeb::CLapInfoWeb(const LapPageLook_S& look, QWidget* parent)
    : CWebBrowser2(parent), m_look(look), m_source(&LapTrackSet_S::Of) {
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  connect(this, &CWebBrowser2::BeforeNavigate2, this, [](const QUrl& url, bool, bool* cancel) {
    if (url.scheme() == QStringLiteral("cmd")) *cancel = true;
  });
  m_listener = GetAppMsgHub().Register(&CLapInfoWeb::OnHubMessage, this);
}

CLapInfoWeb::~CLapInfoWeb() { GetAppMsgHub().Unregister(m_listener); }

// The look is told by its address, so a copy of kSkiing would count with the cycling pages.
PageFileRing& CLapInfoWeb::Files() {
  static PageFileRing cycling(u"LapInfoTempFile");
  static PageFileRing skiing(u"LapInfoTempFile");
  return &m_look == &LapPageLook_S::kSkiing ? skiing : cycling;
}

void CLapInfoWeb::ShowLapInfo(CSportTrack* track) {
  m_track = track;
  m_page = BuildLapInfoPage(m_source(track), m_look, WorkspaceMgr::Instance().GetInstallFolder());
  const char16_t* workspace = CSportDB::Instance().GetWorkspaceFolder();
  std::filesystem::path written;
  utWString_C error;
  // On failure the browser is not navigated, though m_track and m_page already hold the new
  // values.
  if (!Files().Write(m_page, std::filesystem::path(workspace ? workspace : u""), written, error)) {
    XMessageBox(this, error.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  Navigate(QUrl::fromLocalFile(QString::fromStdU16String(written.u16string())).toString());
}

int32_t CLapInfoWeb::OnHubMessage(int32_t sender, int32_t code, void*, void* self) {
  auto* pane = static_cast<CLapInfoWeb*>(self);
  if (sender != pane->m_listener && code == kAppHubLanguageChanged) pane->ShowLapInfo(pane->m_track);
  return 0;
}
