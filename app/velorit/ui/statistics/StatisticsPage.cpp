/*
 * Adapts CStatisticsPageDlg to the frame's page interface: the page is created under the navigator
 * and its container under the view, and those parents own them, so the adapter deletes neither.
 */
#include "velorit/ui/statistics/StatisticsPage.h"

#include "velorit/ui/statistics/CStatisticsPageDlg.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/VeloritShellStrings.h"

namespace {

class StatisticsPage : public PageObj_V {
 public:
  StatisticsPage(QWidget* navigator, QWidget* view) : m_page(new CStatisticsPageDlg(navigator)) {
    m_page->CreatePage(view);
  }

  // Null if the view was null, as CreatePage then makes no container.
  QWidget* MainWindow() override { return m_page->container(); }
  std::vector<PagePane_S> Panes() override { return {{IDS_PRESET_VIEWS, 0, m_page}}; }
  void OnPageShown() override { m_page->OnSetFocus(); }

 private:
  CStatisticsPageDlg* m_page;
};

}  // namespace

std::unique_ptr<PageObj_V> MakeStatisticsPage(PageHost_V&, QWidget* navigator, QWidget* view) {
  return std::make_unique<StatisticsPage>(navigator, view);
}

void RegisterStatisticsPage() { SetPageFactory(kPageStatistics, &MakeStatisticsPage); }
