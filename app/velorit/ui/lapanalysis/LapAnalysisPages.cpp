/*
 * Adapts the lap analysis widgets to the frame's page interface, with one class serving both the
 * cycling and the skiing page through a variant. RegisterLapAnalysisPages puts the two factories
 * into the page table and fills two hooks in MapPageHosts; a page's widgets are built only when
 * its factory is called.
 */
#include "velorit/ui/lapanalysis/LapAnalysisPages.h"

#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/lapanalysis/CLapAnalysisPageDlg.h"
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"
#include "velorit/ui/lapanalysis/CLapPointTypeSettingDlg.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "velorit/VeloritShellStrings.h"

namespace {

constexpr int kCalendarPaneHeight = 210;
constexpr int kCommandPaneHeight = 96;

class LapAnalysisPage : public PageObj_V {
 public:
  // The lambda keeps a reference to host, so host has to outlive the page widget. The active page
  // id is asked for on each call rather than fixed at construction.
  LapAnalysisPage(const LapAnalysisVariant_S& variant, PageHost_V& host, QWidget* navigator, QWidget* view)
      : m_page(new CLapAnalysisPageDlg(variant, [&host] { return host.GetActivePageId(); }, navigator)) {
    m_page->CreatePage(view);
    m_page->calendar()->RefreshMarks();
    m_page->tree()->Rebuild(nullptr);
  }

  void CatchUpActivity(CSportTrack* track) override { m_page->tree()->SelectTrack(track); }
  QWidget* MainWindow() override { return m_page->container(); }
  // Only the calendar pane is given a title text, and the page itself passes 0 where the calendar
  // and the command panel give their heights, 210 and 96.
  std::vector<PagePane_S> Panes() override {
    return {{IDS_MY_ACTIVITIES, kCalendarPaneHeight, m_page->calendar()},
            {0, 0, m_page},
            {0, kCommandPaneHeight, m_page->commandPanel()}};
  }
  void OnPageShown() override { m_page->workArea()->RunPendingUpdate(); }

 private:
  CLapAnalysisPageDlg* m_page;
};

std::optional<MapPageHosts::LapPointChoice> ChooseLapPoint(double latitude, double longitude, QWidget* parent) {
  CLapPointTypeSettingDlg dialog(latitude, longitude, parent);
  // exec blocks until the dialog ends. Cancel gives nullopt, which a caller can tell from a point
  // chosen at 0, 0.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return MapPageHosts::LapPointChoice{dialog.GetPointType(), dialog.GetLatitude(), dialog.GetLongitude()};
}

}  // namespace

std::unique_ptr<PageObj_V> MakeLapAnalysisPage(PageHost_V& host, QWidget* navigator, QWidget* view) {
  return std::make_unique<LapAnalysisPage>(LapAnalysisVariant_S::kCycling, host, navigator, view);
}

std::unique_ptr<PageObj_V> MakeSkiLapAnalysisPage(PageHost_V& host, QWidget* navigator, QWidget* view) {
  return std::make_unique<LapAnalysisPage>(LapAnalysisVariant_S::kSkiing, host, navigator, view);
}

void RegisterLapAnalysisPages() {
  SetPageFactory(kPageLapAnalysis, &MakeLapAnalysisPage);
  SetPageFactory(kPageSkiLapAnalysis, &MakeSkiLapAnalysisPage);
  MapPageHosts::Get().chooseLapPoint = &ChooseLapPoint;
  MapPageHosts::Get().storeConfirmedEdit = [](QWidget* owner) { StoreConfirmedEdit(owner); };
}
