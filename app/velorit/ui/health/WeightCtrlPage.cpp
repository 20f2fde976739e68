/*
 * Fits CWeightCtrlPageDlg to the frame's page interface: one dialog object supplies both navigator
 * panes and the main window. RegisterWeightCtrlPage has to run before the health page can be made
 * through the page table.
 */
#include "velorit/ui/health/WeightCtrlPage.h"

#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/ui/charts/CSportCalendarWnd.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlCmdDlg.h"
#include "velorit/ui/health/CWeightCtrlPageDlg.h"

namespace {

constexpr int kCommandPaneHeight = 75;

class WeightCtrlPage : public PageObj_V {
 public:
  WeightCtrlPage(QWidget* navigator, QWidget* view) : m_page(new CWeightCtrlPageDlg(navigator)) {
    // The work area is built inside view here, before the frame can ask for MainWindow or Panes.
    m_page->CreatePage(view);
  }

  QWidget* MainWindow() override { return m_page->WorkArea(); }
  std::vector<PagePane_S> Panes() override {
    return {{0, 0, m_page}, {0, kCommandPaneHeight, m_page->CommandPane()}};
  }
  void OnPageShown() override { m_page->RefreshGoalPlan(); }

 private:
  CWeightCtrlPageDlg* m_page;
};

}  // namespace

std::unique_ptr<PageObj_V> MakeWeightCtrlPage(PageHost_V&, QWidget* navigator, QWidget* view) {
  return std::make_unique<WeightCtrlPage>(navigator, view);
}

void RegisterWeightCtrlPage() {
  SetPageFactory(kPageHealth, &MakeWeightCtrlPage);
  // Tells the frame whether a calendar is in workout mode; a null calendar counts as no.
  CMainFrame::SetCalendarShowsWorkouts(
      [](CSportCalendarWnd* calendar) { return calendar && calendar->GetMode() == CSportCalendarWnd::kWorkoutMode; });
}
