/*
 * Writes the information page of a map object to a numbered file and loads it in an embedded
 * browser. ShowObjectInfo opens a gate for exactly one address, OnBeforeNavigate cancels
 * main-frame loads that do not match it, and the completed navigation closes it again. The file
 * number is shared by all forms of the process.
 */
#include "wayfarn/ui/maps/CObjInfoForm.h"

#include <QVBoxLayout>

#include <filesystem>

#include "CHtmlEditCtrl2.h"
#include "wayfarn/CObjInfoStylize.h"
#include "wayfarn/CRegistrySetting.h"
#include "CWebBrowser2.h"
#include "ScratchFile.h"
#include "wayfarn/TripMapPage.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "vrkObj.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr uint8_t kPoiCode = 9;
constexpr uint8_t kLineCode = 11;
constexpr int kFileCount = 5;
int s_nInfoTempFileIndex = 0;

// The HTML control, read-only here, that opens no window of its own.
class InfoBrowser : public CMyHtmlEditCtrl {
 public:
  using CMyHtmlEditCtrl::CMyHtmlEditCtrl;

 protected:
  // Qt WebEngine drops a request for a new window when this returns null.
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return nullptr; }
};

// The caller appends the file name directly, so a trip folder without a closing slash gets one.
// With no trip folder the map page's folder is used.
QString PageFolder() {
  QString folder = QString::fromStdU16String(TripMgr::Instance().GetProjectFolder().GetStr());
  if (folder.isEmpty()) return TripMapPageFolder();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace

CObjInfoForm::CObjInfoForm(QWidget* parent, Tell tell)
    : QWidget(parent), m_browser(new InfoBrowser(this)), m_tell(std::move(tell)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_browser);
  m_browser->setFocusPolicy(Qt::NoFocus);
  if (!m_tell)
    m_tell = [this](const QString& text) {
      XMessageBox(this, text.toStdU16String().c_str(), u"", XMB::kOk | XMB::kIconExclamation);
    };
  connect(m_browser, &CWebBrowser2::BeforeNavigate2, this, &CObjInfoForm::OnBeforeNavigate);
  connect(m_browser, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl&) { m_bAllowNavigate = false; });
}

int CObjInfoForm::NextFileIndex() { return s_nInfoTempFileIndex; }

QString CObjInfoForm::ShowObjectInfo(bool navigate) {
  if (!m_pObj) return QString();
  QString html;
  if (m_pObj->GetTypeCode() == kPoiCode) {
    CPoiInfoStylize page(static_cast<vrkPOI_C*>(m_pObj));
    // Units are read from the settings on each call, so a changed setting shows in the next page.
    // A placemark needs the coordinate unit, a line the distance unit.
    page.m_nUnitSetting = CRegistrySetting::g_GetLatLongUnit();
    page.Stylize(html);
  } else if (m_pObj->GetTypeCode() == kLineCode) {
    CRouteInfoStylize page(static_cast<vrkLine_C*>(m_pObj));
    page.m_nUnitSetting = CRegistrySetting::g_GetDistanceUnit();
    page.Stylize(html);
  } else {
    // Leaving here uses up no file number and keeps both the gate and the displayed page as they
    // were.
    return QString();
  }
  const QString path = PageFolder() + QStringLiteral("ObjInfoTempFile%1.htm").arg(s_nInfoTempFileIndex);
  // Numbers run 0, 1, 2, 3, 4 and then 0 again, so the sixth page overwrites the first. The number
  // advances even if the write below fails.
  s_nInfoTempFileIndex = (s_nInfoTempFileIndex + 1) % kFileCount;
  const bool written = static_cast<bool>(
      WriteScratchUtf16File(std::filesystem::path(path.toStdU16String()), html.toStdU16String()));
  if (!written) m_tell(LangText(IDS_CANNOT_WRITE_FILE, {path.toStdU16String().c_str()}));
  // An older page of the same number is never shown in place of this one.
  m_allowedUrl = written ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("about:blank"));
  // Set together with the address before Navigate, as OnBeforeNavigate would otherwise cancel the
  // form's own request.
  m_bAllowNavigate = true;
  if (navigate) m_browser->Navigate(m_allowedUrl.toString());
  return written ? path : QString();
}

// Frames inside the page load freely. For the main frame both tests count: the address refuses
// other targets while the page loads, and the flag refuses even the same address afterwards.
void CObjInfoForm::OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel) {
  if (!mainFrame) return;
  if (!m_bAllowNavigate || url != m_allowedUrl) *cancel = true;
}
