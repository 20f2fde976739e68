/*
 * Wraps the equipment dialog as a page of the main frame and opens alarm dialogs for it.
 * RegisterEquipmentPage hands both functions to the frame, which calls them later.
 */
#include "velorit/ui/equipment/EquipmentPage.h"

#include <QSplitter>

#include "velorit/ui/equipment/CEquipAlarmMsg.h"
#include "velorit/ui/equipment/CEquipPageDlg.h"
#include "velorit/ui/equipment/CEquipTreeCtrl.h"
#include "velorit/ui/frame/CMainFrame.h"

namespace {

class EquipmentPage : public PageObj_V {
 public:
  EquipmentPage(QWidget* navigator, QWidget* view) : m_page(new CEquipPageDlg(navigator)) {
    // The list and table side is created before the tree is first filled.
    m_page->CreatePage(view);
    m_page->tree()->RebuildTree(nullptr);
  }

  QWidget* MainWindow() override { return m_page->splitter(); }
  std::vector<PagePane_S> Panes() override { return {{0, 0, m_page}}; }

 private:
  CEquipPageDlg* m_page;
};

// Shows one alarm and returns once it is closed. An item takes precedence over a record, and two
// nulls show nothing.
void ShowAlarm(QWidget* owner, CSportEquipment* item, CSportMaintainRecord* record) {
  if (item) {
    CEquipAlarmMsg(item, owner).exec();
  } else if (record) {
    CEquipAlarmMsg(record, owner).exec();
  }
}

}  // namespace

std::unique_ptr<PageObj_V> MakeEquipmentPage(PageHost_V&, QWidget* navigator, QWidget* view) {
  return std::make_unique<EquipmentPage>(navigator, view);
}

void RegisterEquipmentPage() {
  SetPageFactory(kPageEquipment, &MakeEquipmentPage);
  CMainFrame::SetEquipmentAlarmDialog(&ShowAlarm);
}
