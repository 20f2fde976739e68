/*
 * Shows one of five HTML pages about an activity and acts on the links inside them. ShowPage reads
 * the activity, builds the page text and gives it to the view together with the file ring of that
 * page kind. Link clicks arrive before navigation, are cancelled, and do their work from a timer.
 * A hub message about a changed language or distance unit runs ShowPage again with the stored
 * track and index.
 */
#include "velorit/ui/activity/CActSummaryPropWnd.h"

#include <QTimer>
#include <QWebEngineSettings>

#include <array>
#include <optional>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/PageFileRing.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/ui/widgets/PageFileView.h"
#include "WebFolder.h"
#include "duUnits.h"

namespace {

// Shared by all windows, so two open windows draw their file numbers from the same counters. The
// order must match the page indexes used in BuildPage.
std::array<PageFileRing, CActSummaryPropWnd::kPageCount>& PageFiles() {
  static std::array<PageFileRing, CActSummaryPropWnd::kPageCount> files{
      PageFileRing(u"SummaryTableTemp"), PageFileRing(u"TimeTableTemp"), PageFileRing(u"DistanceTableTemp"),
      PageFileRing(u"SpeedTableTemp"), PageFileRing(u"ElevationTableTemp")};
  return files;
}

// A null activity is passed on to the builders, which then produce the page without one. Index 4
// falls under the default, so the caller has to check the range first.
std::u16string BuildPage(int pageIndex, const SummaryActivity_S* activity, const std::u16string& images) {
  const duUnits_C& units = duUnits_C::Instance();
  switch (pageIndex) {
    case 0:
      return SummaryPages::BuildSummaryPage(activity, units, images);
    case 1:
      return SummaryPages::BuildTimePage(activity, images);
    case 2:
      return SummaryPages::BuildDistancePage(activity, units, images);
    case 3:
      return SummaryPages::BuildSpeedPage(activity, units, images);
    default:
      return SummaryPages::BuildElevationPage(activity, units, images);
  }
}

}  // namespace

CActSummaryPropWnd::CActSummaryPropWnd(SummaryPageOwner_V* owner, QWidget* parent)
    : CWebBrowser2(parent),
      m_owner(owner),
      m_imageFolder(WebFolder() + QStringLiteral("images/")),
      m_view(new PageFileView(*this)) {
  // The pages are local files that show only local pictures.
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  connect(this, &CWebBrowser2::BeforeNavigate2, this, &CActSummaryPropWnd::OnBeforeNavigate);
  m_listener = GetAppMsgHub().Register(&CActSummaryPropWnd::OnAppMessage, this);
}

// The hub was given this object's address, so the registration must end before the object does.
CActSummaryPropWnd::~CActSummaryPropWnd() { GetAppMsgHub().Unregister(m_listener); }

void CActSummaryPropWnd::ShowPage(CSportTrack* track, int pageIndex) {
  // Both are stored before the range check, since a later rebuild or edit link uses them. The
  // track is not owned and must stay alive while it is set here.
  m_track = track;
  m_page = pageIndex;
  // Must precede BuildPage, which reads the unit from the same shared object.
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  if (pageIndex < 0 || pageIndex >= kPageCount) return;
  std::optional<SummaryActivity_S> activity;
  if (track) activity = ReadSummaryActivity(*track);
  // Kept in a local because the builder receives a pointer into its characters.
  const QString images = QUrl::fromLocalFile(m_imageFolder).toString();
  const std::u16string page = BuildPage(pageIndex, activity ? &*activity : nullptr,
                                        reinterpret_cast<const char16_t*>(images.utf16()));
  // A page whose file cannot be written is shown from memory, without a word: the file is only the
  // way to the view.
  utWString_C error;
  m_view->Show(PageFiles()[static_cast<size_t>(pageIndex)], page, error);
}

const QString& CActSummaryPropWnd::LastPageAddress() const { return m_view->FileAddress(); }

int32_t CActSummaryPropWnd::NextFileNumber(int pageIndex) {
  return pageIndex >= 0 && pageIndex < kPageCount ? PageFiles()[static_cast<size_t>(pageIndex)].NextNumber()
                                                  : -1;
}

void CActSummaryPropWnd::ResetFileCounters() {
  for (PageFileRing& files : PageFiles()) files.ResetCounter();
}

bool CActSummaryPropWnd::HandleSwitchLink(const QString& address, bool* cancel) {
  static const QString kTabs[kPageCount] = {
      QStringLiteral("switch:SummaryTab"), QStringLiteral("switch:TimeTab"),
      QStringLiteral("switch:DistanceTab"), QStringLiteral("switch:SpeedTab"),
      QStringLiteral("switch:ElevationTab")};
  if (address.isEmpty() || !m_owner) return false;
  for (int index = 0; index < kPageCount; ++index) {
    if (address != kTabs[index]) continue;
    *cancel = true;
    // The engine is inside its navigation test: the page changes once that has returned.
    QTimer::singleShot(0, this, [this, index] { m_owner->SetPage(index); });
    return true;
  }
  return false;
}

bool CActSummaryPropWnd::HandleEditInfoLink(const QString& address, bool* cancel) {
  return HandleEditLink(address, cancel, QStringLiteral("cmd:editInfo"),
                        &ActivityDialogHooks_S::editProperties);
}

bool CActSummaryPropWnd::HandleEditEquipLink(const QString& address, bool* cancel) {
  return HandleEditLink(address, cancel, QStringLiteral("cmd:editEquip"),
                        &ActivityDialogHooks_S::editEquipment);
}

// The runner is passed as a member pointer and looked up when the timer fires, so the hooks and
// the track current at that moment count, not those at the click.
bool CActSummaryPropWnd::HandleEditLink(const QString& address, bool* cancel, const QString& command,
                                        ActivityDialogRunner ActivityDialogHooks_S::*runner) {
  if (address.isEmpty() || !m_owner || address != command) return false;
  *cancel = true;
  // The dialog is modal and would otherwise block inside the engine's navigation test. With this
  // window as the timer's context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this,
                     [this, runner] { RunActivityDialog(ActivityDialogHooks().*runner, m_track, this); });
  return true;
}

void CActSummaryPropWnd::OnBeforeNavigate(const QUrl& url, bool, bool* cancel) {
  const QString address = url.toString();
  // The three handlers compare against different addresses, so at most one acts; any other address
  // leaves the cancel flag untouched.
  HandleSwitchLink(address, cancel);
  HandleEditInfoLink(address, cancel);
  HandleEditEquipLink(address, cancel);
}

int32_t CActSummaryPropWnd::OnAppMessage(int32_t sender, int32_t code, utHubParam_C, void* self) {
  auto* window = static_cast<CActSummaryPropWnd*>(self);
  // Messages this window sent itself are ignored.
  if (sender == window->m_listener) return 0;
  // Before the first ShowPage the stored index is -1, so the call builds no page.
  if (code == kAppHubLanguageChanged || code == kAppHubDistanceUnitChanged)
    window->ShowPage(window->m_track, window->m_page);
  return 0;
}
