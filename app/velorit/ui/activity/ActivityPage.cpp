/*
 * Joins the activity page's widgets to the frame's page interface. Registration hands the frame a
 * factory; calling it builds the page dialog under the navigator and its work area under the view,
 * then fills calendar and tree. Later calls from the frame are passed on to those widgets.
 */
#include "velorit/ui/activity/ActivityPage.h"

#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/CSportDate.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/VeloritShellStrings.h"

namespace {

constexpr int kCalendarPaneHeight = 210;
constexpr int kCommandPaneHeight = 96;

class ActivityPage : public PageObj_V {
 public:
  ActivityPage(PageHost_V& host, QWidget* navigator, QWidget* view)
      : m_page(new CActivityPageDlg(navigator)) {
    m_page->CreateWorkArea(view);
    // The lambda keeps a reference to the host, so the host must outlive the command panel.
    m_page->commandPanel()->SetActivePageFn([&host] { return host.GetActivePageId(); });
    m_page->calendar()->RefreshMarks();
    m_page->tree()->Rebuild(nullptr);
  }

  void CatchUpActivity(CSportTrack* track) override { m_page->tree()->SelectTrack(track); }
  QWidget* MainWindow() override { return m_page->workArea(); }
  std::vector<PagePane_S> Panes() override {
    // The order here is the order of the panes: calendar, tree page, command panel.
    return {{IDS_MY_ACTIVITIES, kCalendarPaneHeight, m_page->calendar()},
            {0, 0, m_page},
            {0, kCommandPaneHeight, m_page->commandPanel()}};
  }
  // The workout calendar asked for a day: the calendar shows it and the tree selects its first
  // activity.
  void SelectDay(const CSportDate& day) override {
    const QDate date(day.GetYear(), day.GetMonth(), day.GetDay());
    m_page->calendar()->ShowDate(date);
    m_page->SelectDate(date);
  }

 private:
  // Created with the navigator as its parent argument; this class never deletes it.
  CActivityPageDlg* m_page;
};

}  // namespace

std::unique_ptr<PageObj_V> MakeActivityPage(PageHost_V& host, QWidget* navigator, QWidget* view) {
  return std::make_unique<ActivityPage>(host, navigator, view);
}

void RegisterActivityPage() { SetPageFactory(kPageActivities, &MakeActivityPage); }
