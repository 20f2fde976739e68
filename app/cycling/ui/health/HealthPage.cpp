/*
 * Wraps the health calendar work area in a page object and registers the factory that makes it.
 * The page refreshes its area when it is shown and on hub messages about changed users or sport
 * data. Registration also gives the main frame the test for a calendar in workout mode, which is
 * false for a null calendar.
 */
#include "HealthPage.h"

#include "CMainFrame.h"
#include "CSportCalendarWnd.h"
#include "CWeightCtrlCalenderDlg.h"
#include "VeloritHubCodes.h"
#include "utMsgHub.h"

namespace {

class HealthCalendarPage : public PageObj_V {
 public:
  explicit HealthCalendarPage(QWidget* view) : m_area(new CWeightCtrlCalenderDlg(view)) {
    m_hubId = GetAppMsgHub().Register(&HealthCalendarPage::OnHub, this);
  }
  // The hub holds this pointer until here; the area is not deleted by the page.
  ~HealthCalendarPage() override { GetAppMsgHub().Unregister(m_hubId); }

  QWidget* MainWindow() override { return m_area; }
  std::vector<PagePane_S> Panes() override { return {}; }
  void OnPageShown() override { m_area->Refresh(false); }

 private:
  static int32_t OnHub(int32_t sender, int32_t code, void*, void* user) {
    auto* self = static_cast<HealthCalendarPage*>(user);
    // Messages sent under the page's own id are skipped.
    if (sender != self->m_hubId && (code == kAppHubUsersChanged || code == kAppHubSportDataChanged))
      self->m_area->Refresh(false);
    return 0;
  }

  CWeightCtrlCalenderDlg* m_area;
  int32_t m_hubId = 0;
};

}  // namespace

std::unique_ptr<PageObj_V> MakeHealthCalendarPage(PageHost_V&, QWidget*, QWidget* view) {
  return std::make_unique<HealthCalendarPage>(view);
}

void RegisterHealthCalendarPage() {
  SetPageFactory(kPageHealth, &MakeHealthCalendarPage);
  CMainFrame::SetCalendarShowsWorkouts(
      [](CSportCalendarWnd* calendar) { return calendar && calendar->GetMode() == CSportCalendarWnd::kWorkoutMode; });
}
