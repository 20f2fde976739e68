/*
 * Drives a complete equipment page in a shown window and checks how the item tree, item grid and
 * record table react to one another. Input arrives as synthesised mouse and key events, button
 * clicks or hub broadcasts; results are read from the widgets, the stored objects and the log of
 * hub messages. Items meant to show are created before MakePage, which builds the views from the
 * user's data. A handler for a dialog has to be queued with OnNextModal before the click that
 * opens it. Clearing the log just before a step makes the message counts that follow belong to
 * that step.
 */
#include "velorit/ui/equipment/EquipmentPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "velorit/ui/equipment/CEquipAlarmMsg.h"
#include "velorit/ui/equipment/CEquipItemGridListWnd.h"
#include "velorit/ui/equipment/CEquipItemInfoDlg.h"
#include "velorit/ui/equipment/CEquipItemListDlg.h"
#include "velorit/ui/equipment/CEquipPageDlg.h"
#include "velorit/ui/equipment/CEquipRecordGridListWnd.h"
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"
#include "velorit/ui/equipment/CEquipRecordTableDlg.h"
#include "velorit/ui/equipment/CEquipTreeCtrl.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "CXDialogTemplate.h"
#include "velorit/ui/equipment/tests/EquipFixture.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "velorit/ui/frame/EquipmentAlarms.h"
#include "XMessageBox.h"

namespace {

// SelectPage stores the new id and hands back the one it replaces, so the first call returns -1.
class FakeHost : public PageHost_V {
 public:
  int SelectPage(int pageId) override { return std::exchange(selected, pageId); }
  int GetActivePageId() const override { return selected; }
  int selected = -1;
};

// The page as the frame holds it: the tree on the left, the work area on the right.
class EquipmentPageTest : public EquipFixture {
 protected:
  // Creates the page while navigator and view are still empty, then lays the pane and the main
  // window into them. Items created after this call are not in the tree unless something announces
  // them, which the Stranger step relies on.
  void MakePage() {
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* layout = new QHBoxLayout(window.get());
    navigator = new QWidget(window.get());
    view = new QWidget(window.get());
    page = MakeEquipmentPage(host, navigator, view);
    auto* left = new QVBoxLayout(navigator);
    left->addWidget(page->Panes().front().widget);
    navigator->setFixedWidth(230);
    auto* right = new QVBoxLayout(view);
    right->addWidget(page->MainWindow());
    layout->addWidget(navigator);
    layout->addWidget(view, 1);
    // The unchecked cast rests on the page's first pane being a CEquipPageDlg, which the page
    // table test proves with a dynamic_cast.
    dlg = static_cast<CEquipPageDlg*>(page->Panes().front().widget);
    window->show();
  }
  CEquipTreeCtrl* tree() const { return dlg->tree(); }
  CEquipItemListDlg* list() const { return dlg->itemList(); }
  CEquipItemGridListWnd* grid() const { return list()->grid(); }
  CEquipRecordTableDlg* table() const { return dlg->recordTable(); }
  // The tree has three levels: the user at the top, one node for each sport type in use, and the
  // items below their type. Nodes are looked up afresh on each call because tests add and remove
  // them.
  QTreeWidgetItem* Root() const { return tree()->topLevelItem(0); }
  QStringList TypeLabels() const {
    QStringList labels;
    for (int i = 0; i < Root()->childCount(); ++i) labels << Root()->child(i)->text(0);
    return labels;
  }
  // A function that returns a value cannot use ASSERT, so a missing item is reported by EXPECT_GE
  // and the negative row then becomes a huge index for at(). Callers read the returned row within
  // the same expression, before another step can change the model.
  const EquipGridRow_S& RowOf(CSportEquipment* item) const {
    const int row = grid()->GridModel()->RowOf(item);
    EXPECT_GE(row, 0);
    return grid()->GridModel()->Rows().at(static_cast<size_t>(row));
  }
  // Counts from the user's data and not from the page, so it shows whether an action reached the
  // stored objects.
  int AlarmCount() const { return CollectEquipmentAlarms(user).Count(); }
  // Compares item pointers at the third level and gives nullptr when the tree does not hold the
  // item, which is how a test can check that a node stayed or went.
  QTreeWidgetItem* NodeOf(CSportEquipment* item) const {
    for (int t = 0; t < Root()->childCount(); ++t)
      for (int i = 0; i < Root()->child(t)->childCount(); ++i)
        if (CEquipTreeCtrl::ItemOf(Root()->child(t)->child(i)) == item) return Root()->child(t)->child(i);
    return nullptr;
  }
  // sendEvent delivers before it returns, so the event can live on the stack and direct effects
  // can be checked straight after the call.
  static void Key(QWidget* target, int key, QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // The item has to be in the tree. The result is nullptr when no editor opened or when the editor
  // is not a QLineEdit, so callers assert on it before typing.
  QLineEdit* OpenLabelEditor(CSportEquipment* item) {
    tree()->setCurrentItem(NodeOf(item));
    tree()->editItem(NodeOf(item));
    return qobject_cast<QLineEdit*>(tree()->LabelEditor());
  }
  // Focuses the item's row and releases the mouse button over it, as a click ends.
  void ReleaseOnRow(CSportEquipment* item) {
    // Selecting the row in code sends no hub message; the release below does. That is why tests
    // can expect exactly one announcement from a click.
    grid()->SelectEquipment(item);
    const QRect cell = grid()->visualRect(grid()->GridModel()->index(grid()->GridModel()->RowOf(item), 1));
    // The event goes to the viewport because visualRect gives viewport coordinates. The held
    // buttons are NoButton, since a button being released is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, cell.center(), grid()->viewport()->mapToGlobal(cell.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &release);
  }
  // Ends the label edit with a key; the tree's delegate commits once the event loop runs.
  bool EndLabelEdit(QWidget* editor, int key) {
    // Not fit for an empty name: there the editor opens again, so waiting for it to be gone could
    // miss the short gap between the two.
    Key(editor, key);
    return waitFor([this] { return tree()->LabelEditor() == nullptr; });
  }
  // Selects the record and releases the mouse button over its row, as a click ends.
  void ReleaseOnRecordRow(CSportMaintainRecord* record) {
    // The record's item must be the table's current one, because the table lists the records of
    // that item alone and the row is looked up there.
    CEquipRecordGridListWnd* records = table()->grid();
    records->SelectRecord(record);
    const QRect cell = records->visualRect(records->GridModel()->index(records->GridModel()->RowOf(record), 1));
    QMouseEvent release(QEvent::MouseButtonRelease, cell.center(), records->viewport()->mapToGlobal(cell.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(records->viewport(), &release);
  }
  void AnswerYes() {
    // Suits a message box only: an info dialog is no CXDialogTemplate box with a Yes button. The
    // button is found by id, so the caption's language does not matter.
    OnNextModal([](QWidget* modal) { qobject_cast<CXDialogTemplate*>(modal)->Button(XMB::kIdYes)->click(); });
  }

  FakeHost host;
  EquipHubLog hub;
  // Declared before page, so it is destroyed after it: the page goes first, while the widgets it
  // was given still exist. The host stands earlier still and outlives both.
  std::unique_ptr<QWidget> window;
  // navigator and view are children of window, which deletes them; these are plain pointers for
  // reaching them.
  QWidget* navigator = nullptr;
  QWidget* view = nullptr;
  std::unique_ptr<PageObj_V> page;
  CEquipPageDlg* dlg = nullptr;
};

}  // namespace

TEST_F(EquipmentPageTest, TheEquipmentRowOfThePageTableMakesThisPage) {
  // The factories are shared by the whole program, so the test starts from an empty table and
  // proves that RegisterEquipmentPage alone fills the row.
  ClearPageFactories();
  RegisterEquipmentPage();
  const PageRow_S* row = FindPageRow(kPageEquipment);
  ASSERT_TRUE(row && row->factory);
  // Both parents are declared before the page object, so they outlive it when the test ends.
  QWidget nav, work;
  std::unique_ptr<PageObj_V> made = row->factory(host, &nav, &work);
  ASSERT_EQ(made->Panes().size(), 1u);
  auto* pageDlg = dynamic_cast<CEquipPageDlg*>(made->Panes()[0].widget);
  ASSERT_NE(pageDlg, nullptr);
  EXPECT_EQ(made->MainWindow(), pageDlg->splitter());
  EXPECT_EQ(pageDlg->splitter()->orientation(), Qt::Vertical);
  EXPECT_EQ(pageDlg->itemContainer()->tabText(0), QStringLiteral("Item List"));
  EXPECT_EQ(pageDlg->recordContainer()->tabText(0), QStringLiteral("Record Table"));
  EXPECT_FALSE(pageDlg->CreatePage(&work)) << "the work area is made once";
  // Undoes the shared state, page factories and the alarm dialog set on CMainFrame, so that later
  // tests do not inherit it.
  ClearPageFactories();
  CMainFrame::SetEquipmentAlarmDialog({});
}

// Add, rename, remove the last of a type, add a due record, acknowledge an alarm: the tree, the
// grid, the table, the totals and the alarm count after each step.
TEST_F(EquipmentPageTest, TheThreeViewsFollowEachOtherThroughTheHub) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  bike->SetPrice(23.45);
  bike->SetPurchaseDate(DaysAgo(10));
  // Bought 10 days ago with a life of 5 days, the bike expired 5 days ago. With its alarm on, it
  // counts as one alarm and shows the red icon from the start.
  bike->SetExpectedLife(5, CSportEquipment::kDay);
  bike->SetAlarm(true);
  CSportEquipment* shoes = NewItem(u"Shoes", CSportObj::kRunning);
  CSportEquipment* boots = NewItem(u"Boots", CSportObj::kHiking);
  MakePage();
  EXPECT_EQ(Root()->text(0), QStringLiteral("Ann"));
  EXPECT_EQ(TypeLabels(), (QStringList{"Cycling", "Running", "Hiking"}));
  EXPECT_FALSE(Root()->child(0)->isExpanded());
  EXPECT_TRUE(Root()->child(2)->isExpanded()) << "only the last type node is expanded";
  // Red stands for the item's own life being over; a record that is due gives orange, as the boots
  // show further down.
  EXPECT_EQ(RowOf(bike).icon, kEquipIconRed);
  EXPECT_EQ(AlarmCount(), 1);

  // Add an item.
  OnNextModal([](QWidget* modal) {
    // The handler sets no sport type, so the dialog's default applies and the new item joins the
    // bike under Cycling, making two children there.
    auto* dialog = dynamic_cast<CEquipItemInfoDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->nameEdit()->setText(QStringLiteral("Roadster"));
    dialog->priceEdit()->setText(QStringLiteral("100"));
    dialog->okButton()->click();
  });
  list()->addButton()->click();
  // Confirms that the dialog really opened and its handler ran; without this the checks below
  // could fail for an unrelated reason.
  ASSERT_TRUE(ModalsHandled());
  CSportEquipment* roadster = tree()->GetSelectedEquipment();
  ASSERT_NE(roadster, nullptr);
  EXPECT_EQ(Str(roadster->GetName()), u"Roadster");
  EXPECT_EQ(Root()->child(0)->childCount(), 2);
  EXPECT_EQ(grid()->GetSelectedEquipment(), roadster);
  EXPECT_TRUE(list()->removeButton()->isEnabled());
  EXPECT_TRUE(list()->editButton()->isEnabled());
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].change, EquipChange::kAdded);
  // Tree, grid and table all move to the new item, yet one message is expected: a view that
  // follows a selection must not send it again.
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u) << "one announcement of the new selection";
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, roadster);
  EXPECT_EQ(table()->currentItem(), roadster);
  // The three items made at the start plus the roadster.
  EXPECT_EQ(list()->countLabel()->text(), QStringLiteral("Item Count:  4"));
  // 23.45 for the bike plus 100 for the roadster; shoes and boots were given no price and add
  // nothing.
  EXPECT_EQ(list()->costLabel()->text(), QStringLiteral("Total Cost:  123.45"));
  // The roadster was added without an expired life, so the bike's alarm is still the only one.
  EXPECT_EQ(AlarmCount(), 1);
  const QModelIndex inUse =
      grid()->GridModel()->index(grid()->GridModel()->RowOf(roadster), CEquipItemGridListWnd::kInUseColumn);
  EXPECT_EQ(inUse.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(inUse.flags() & Qt::ItemIsUserCheckable) << "the grid offers no editing";

  // Rename it in the tree.
  hub.Clear();
  QLineEdit* editor = OpenLabelEditor(roadster);
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Racer"));
  // Setting the text alone changes nothing in the item; the new name is stored when Return commits
  // the edit.
  EXPECT_TRUE(EndLabelEdit(editor, Qt::Key_Return));
  EXPECT_EQ(Str(roadster->GetName()), u"Racer");
  EXPECT_EQ(NodeOf(roadster)->text(0), QStringLiteral("Racer"));
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  // A rename is sent as kChanged, unlike the kAdded above, and the grid picks up the new name from
  // it without a selection step.
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].change, EquipChange::kChanged);
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].item, roadster);
  EXPECT_EQ(RowOf(roadster).texts[0], QStringLiteral("Racer"));

  // Remove the only item of "Running" from the grid while the tree shows another one.
  ReleaseOnRow(shoes);
  // Cleared after the row release, because that release announces shoes itself and would spoil the
  // count of one below.
  hub.Clear();
  AnswerYes();
  list()->removeButton()->click();
  ASSERT_TRUE(ModalsHandled());
  // The Running node goes with its last item, so no empty type stays in the tree.
  EXPECT_EQ(TypeLabels(), (QStringList{"Cycling", "Hiking"}));
  EXPECT_NE(NodeOf(roadster), nullptr) << "the tree's own selection stays in the tree";
  // With no item left in Running, the selection passes to Hiking, whose first item is boots. Grid
  // and table have to agree, which the next checks confirm.
  EXPECT_EQ(tree()->GetSelectedEquipment(), boots) << "the next type's first item";
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, boots);
  EXPECT_EQ(grid()->GetSelectedEquipment(), boots);
  EXPECT_EQ(table()->currentItem(), boots);
  EXPECT_EQ(list()->countLabel()->text(), QStringLiteral("Item Count:  3"));

  // Add a record that is due at once.
  hub.Clear();
  OnNextModal([this](QWidget* modal) {
    auto* dialog = dynamic_cast<CEquipRecordInfoDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->nameEdit()->setText(QStringLiteral("Laces"));
    // Dated 20 days ago with a period of 2 weeks, the record fell due 14 days after its date, that
    // is 6 days ago, so it raises an alarm as soon as it is stored.
    dialog->dateEdit()->setDate(QDate::currentDate().addDays(-20));
    dialog->costEdit()->setText(QStringLiteral("5"));
    dialog->alarmBox()->setChecked(true);
    dialog->periodEdit()->setText(QStringLiteral("2"));
    // The unit's enum value serves as the list index, so the entries of the box must stay in the
    // order of the enum.
    dialog->periodUnitList()->setCurrentIndex(CSportEquipment::kWeek);
    dialog->okButton()->click();
  });
  // Enabled because the removal above left boots selected; the record is added to that item.
  ASSERT_TRUE(table()->addButton()->isEnabled());
  table()->addButton()->click();
  ASSERT_TRUE(ModalsHandled());
  ASSERT_EQ(table()->grid()->GridModel()->rowCount(), 1);
  EXPECT_EQ(table()->grid()->GridModel()->Rows()[0].icon, kEquipIconOrange);
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  // A new record is announced as a change of the item that owns it, not as an added item, which
  // lets the grid refresh the icon of the boots.
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].change, EquipChange::kChanged);
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].item, boots);
  EXPECT_EQ(RowOf(boots).icon, kEquipIconOrange);
  EXPECT_EQ(table()->countLabel()->text(), QStringLiteral("Record Count:  1"));
  EXPECT_EQ(table()->costLabel()->text(), QStringLiteral("Total Cost:  5.00"));
  EXPECT_EQ(table()->selectedRecord(), nullptr) << "the tree announced the item again";
  EXPECT_FALSE(table()->editButton()->isEnabled());
  // The bike's expired life and the due record of the boots.
  EXPECT_EQ(AlarmCount(), 2);

  // Acknowledge the bike's alarm.
  hub.Clear();
  // The message is built directly and its button clicked without running it as a modal dialog, so
  // no handler is queued here.
  CEquipAlarmMsg alarm(bike, window.get());
  alarm.okButton()->click();
  EXPECT_FALSE(bike->HasAlarm());
  // Down from 2 to 1: the acknowledgement clears the bike's alarm and leaves the record of the
  // boots due.
  EXPECT_EQ(AlarmCount(), 1);
  EXPECT_EQ(RowOf(bike).icon, kEquipIconGrey);
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].item, bike);
  // Acknowledging also moves the tree's selection from boots to the item the alarm was about.
  EXPECT_EQ(tree()->GetSelectedEquipment(), bike);
}

TEST_F(EquipmentPageTest, RemovingTheOnlyItemLeavesTheUserAlone) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  MakePage();
  ReleaseOnRow(bike);
  hub.Clear();
  AnswerYes();
  list()->removeButton()->click();
  ASSERT_TRUE(ModalsHandled());
  // The user's node must survive even though the last type node below it has gone.
  ASSERT_EQ(tree()->topLevelItemCount(), 1);
  EXPECT_EQ(Root()->childCount(), 0);
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  // There is no next item to pass the selection to, so a null item is announced. That message is
  // what leaves the buttons below disabled.
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, nullptr);
  EXPECT_EQ(grid()->GridModel()->rowCount(), 0);
  EXPECT_FALSE(list()->removeButton()->isEnabled());
  EXPECT_FALSE(table()->addButton()->isEnabled());
  EXPECT_EQ(list()->costLabel()->text(), QStringLiteral("Total Cost:  0.00"));
}

TEST_F(EquipmentPageTest, RemoveAsksFirst) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  MakePage();
  ReleaseOnRow(bike);
  hub.Clear();
  QString asked;
  bool noIsDefault = false;
  // The locals can be captured by reference because the handler runs during the click below, while
  // they are still in scope. It stores what it saw and leaves the checks to the test.
  OnNextModal([&asked, &noIsDefault](QWidget* modal) {
    auto* box = qobject_cast<CXDialogTemplate*>(modal);
    // Labels without text are passed over, so the question is found without knowing the box's
    // layout; if several labels had text, the last would win.
    for (QLabel* label : box->findChildren<QLabel*>())
      if (!label->text().isEmpty()) asked = label->text();
    // Checks both buttons, since a default on Yes would let a stray Enter delete the item.
    noIsDefault = box->Button(XMB::kIdNo)->isDefault() && !box->Button(XMB::kIdYes)->isDefault();
    box->Button(XMB::kIdNo)->click();
  });
  list()->removeButton()->click();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete this item?"));
  EXPECT_TRUE(noIsDefault);
  // The item still belongs to the user and no change was announced, so No left both the data and
  // the views alone.
  EXPECT_EQ(bike->GetOwner(), user);
  EXPECT_TRUE(hub.Of(kAppHubEquipmentChanged).empty());
}

TEST_F(EquipmentPageTest, LabelEditingTakesItemNodesOnly) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  MakePage();
  // The user node and the type node carry no item, so editItem must open no editor on them.
  for (QTreeWidgetItem* node : {Root(), Root()->child(0)}) {
    tree()->setCurrentItem(node);
    tree()->editItem(node);
    EXPECT_EQ(tree()->LabelEditor(), nullptr) << node->text(0).toStdString();
  }

  // Unchanged: nothing is sent.
  QLineEdit* editor = OpenLabelEditor(bike);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(EndLabelEdit(editor, Qt::Key_Return));
  EXPECT_TRUE(hub.Of(kAppHubEquipmentChanged).empty());

  // Empty: the old name stays and the editor opens again.
  editor = OpenLabelEditor(bike);
  ASSERT_NE(editor, nullptr);
  editor->setText(QString());
  // Sends the key without EndLabelEdit, because the editor does not stay closed after an empty
  // name.
  Key(editor, Qt::Key_Return);
  // A new editor with the old name.
  ASSERT_TRUE(waitFor([this] {
    auto* reopened = qobject_cast<QLineEdit*>(tree()->LabelEditor());
    return reopened && reopened->text() == QStringLiteral("Bike");
  }));
  EXPECT_EQ(Str(bike->GetName()), u"Bike");
  EXPECT_EQ(NodeOf(bike)->text(0), QStringLiteral("Bike"));
  EXPECT_TRUE(hub.Of(kAppHubEquipmentChanged).empty());

  // Enter and Escape are the editor's, not a shortcut's; Escape keeps the old name.
  editor = qobject_cast<QLineEdit*>(tree()->LabelEditor());
  // Fetched again because the earlier pointer belongs to the editor that was replaced when the
  // empty name was refused.
  ASSERT_NE(editor, nullptr);
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // A QKeyEvent starts out accepted, so it is ignored first; being accepted afterwards then
    // proves that the editor claimed the key. Qt delivers a claimed key as a normal key press
    // instead of running a shortcut.
    override.ignore();
    QApplication::sendEvent(editor, &override);
    EXPECT_TRUE(override.isAccepted()) << key;
  }
  // The text is changed before Escape, so the check shows that a pending edit is dropped and not
  // just that nothing was typed.
  editor->setText(QStringLiteral("Gravel"));
  EXPECT_TRUE(EndLabelEdit(editor, Qt::Key_Escape));
  EXPECT_EQ(Str(bike->GetName()), u"Bike");
  EXPECT_TRUE(hub.Of(kAppHubEquipmentChanged).empty());
}

TEST_F(EquipmentPageTest, SelectionsTravelBetweenTreeGridAndTable) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  CSportEquipment* shoes = NewItem(u"Shoes", CSportObj::kRunning);
  MakePage();

  // A grid row released: the tree and the table follow, the tree does not echo it.
  ReleaseOnRow(shoes);
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, shoes);
  EXPECT_EQ(tree()->GetSelectedEquipment(), shoes);
  EXPECT_EQ(table()->currentItem(), shoes);

  // A key released on the grid announces the focused row.
  hub.Clear();
  // Moves the grid's focus to the bike without a message, while tree and table still show the
  // shoes.
  grid()->SelectEquipment(bike);
  // Only the release is sent, so Up does not move the row; the grid announces the one already
  // focused.
  Key(grid(), Qt::Key_Up, QEvent::KeyRelease);
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, bike);

  // A type node in the tree: no item anywhere.
  hub.Clear();
  tree()->setCurrentItem(Root()->child(0));
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  // A type node is announced as a null item, which empties the table and switches off the buttons
  // that need an item.
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, nullptr);
  EXPECT_EQ(table()->currentItem(), nullptr);
  EXPECT_FALSE(table()->addButton()->isEnabled());
  EXPECT_FALSE(list()->editButton()->isEnabled());

  // An item the tree does not hold clears its selection.
  CSportEquipment* stranger = NewItem(u"Stranger", CSportObj::kRowing);
  // Created after MakePage and not announced as added, so the tree has no node for it.
  CSportEquipment* named = stranger;
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentSelected, named);
  // Keeping the bike or shoes selected here would leave the tree showing a different item from the
  // one just announced.
  EXPECT_TRUE(tree()->selectedItems().isEmpty());

  // A double click edits the row's item, then announces it.
  hub.Clear();
  grid()->SelectEquipment(bike);
  bool edited = false;
  // The result is stored in a flag and the dialog is rejected whatever its type, so a wrong dialog
  // fails the test instead of holding it open. The title tells editing from adding.
  OnNextModal([&edited, bike](QWidget* modal) {
    auto* dialog = dynamic_cast<CEquipItemInfoDlg*>(modal);
    edited = dialog && dialog->item() == bike && dialog->windowTitle() == QStringLiteral("Edit Equipment Item Info...");
    static_cast<QDialog*>(modal)->reject();
  });
  const QRect bikeCell = grid()->visualRect(grid()->GridModel()->index(grid()->GridModel()->RowOf(bike), 1));
  // Unlike the release events, the left button is also given as held, because it is still down
  // when the double click arrives.
  QMouseEvent onBike(QEvent::MouseButtonDblClick, bikeCell.center(), grid()->viewport()->mapToGlobal(bikeCell.center()),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid()->viewport(), &onBike);
  EXPECT_TRUE(edited);
  // The dialog was cancelled, yet the row is still announced, once, so the other views follow a
  // double click either way.
  ASSERT_EQ(hub.Of(kAppHubEquipmentSelected).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentSelected)[0].item, bike);
}

TEST_F(EquipmentPageTest, RecordDistancesFollowImportedActivities) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  CSportMaintainRecord* chain = bike->NewMaintainRecord();
  ASSERT_NE(chain, nullptr);
  chain->SetName(utWString_C(u"Chain"));
  // The chain dates from 30 days ago and the ride from 2 days ago, so the ride falls after the
  // maintenance and counts towards the record's distance.
  chain->SetDate(DaysAgo(30));
  StoreTrack(u"Ride", DaysAgo(2), 42.0);
  // The objects are read anew after this, so bike is fetched again below and the old pointers,
  // chain included, are not used any more.
  ASSERT_EQ(SaveAndReopen(), 0);
  utList_C<CSportEquipment*> items;
  ASSERT_EQ(user->GetEquipments(items, CSportObj::kAllSportTypes), 1);
  bike = items.GetHead();
  MakePage();
  CSportEquipment* selected = bike;
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentSelected, selected);
  ASSERT_EQ(table()->grid()->GridModel()->rowCount(), 1);
  // The ride exists but is not linked to the bike yet, so it adds no distance.
  EXPECT_EQ(table()->grid()->GridModel()->Rows()[0].texts[4], QStringLiteral("0.0 km"));

  utList_C<CSportTrack*> tracks;
  ASSERT_EQ(user->QueryTracks(CSportTrackFilter(), tracks, true), 1);
  // Links the ride to the bike in the data alone; the page hears of it through the broadcast that
  // follows.
  tracks.GetHead()->SetEquipment({bike});
  SportDataChange_S change;
  change.kind = SportDataChange_S::kChanged;
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  // The refresh must keep the current item, or the table would lose its rows instead of updating
  // them.
  EXPECT_EQ(table()->currentItem(), bike);
  EXPECT_EQ(table()->grid()->GridModel()->Rows()[0].texts[4], QStringLiteral("42.0 km"));
  // The item's own distance in the grid follows the same message, next to the one of its record.
  EXPECT_EQ(RowOf(bike).texts[6], QStringLiteral("42.0 km"));
}

TEST_F(EquipmentPageTest, AnotherUserEmptiesTheTable) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  MakePage();
  CSportEquipment* selected = bike;
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentSelected, selected);
  ASSERT_EQ(table()->currentItem(), bike);
  CSportUser* bo = db.NewUser(utWString_C(u"Bo"), true);
  ASSERT_NE(bo, nullptr);
  // Set before the broadcast, so the database and the message both name Bo when the views rebuild.
  db.SetActiveUser(bo);
  UsersChange_S change{UsersChange_S::kActiveUserSet, bo};
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, change);
  EXPECT_EQ(Root()->text(0), QStringLiteral("Bo"));
  EXPECT_EQ(grid()->GridModel()->rowCount(), 0);
  // The bike belongs to Ann, so the table must let go of it and not keep showing her records.
  EXPECT_EQ(table()->currentItem(), nullptr);
}

TEST_F(EquipmentPageTest, TextsFitOnThePage) {
  CSportEquipment* bike = NewItem(u"Road bike", CSportObj::kCycling);
  bike->SetModelName(utWString_C(u"Kestrel 500"));
  bike->SetPrice(1299.5);
  bike->SetPurchaseDate(DaysAgo(400));
  // Bought 400 days ago with a life of one year, the bike is past its end, so the grid is laid out
  // with an alarm icon beside the texts.
  bike->SetExpectedLife(1, CSportEquipment::kYear);
  bike->SetAlarm(true);
  CSportEquipment* shoes = NewItem(u"Trail shoes", CSportObj::kRunning);
  CSportMaintainRecord* laces = shoes->NewMaintainRecord();
  ASSERT_NE(laces, nullptr);
  laces->SetName(utWString_C(u"Laces"));
  laces->SetDate(DaysAgo(40));
  laces->SetCost(4.5);
  // Dated 40 days ago with a period of one month, at most 31 days, the record is overdue as well.
  laces->SetAlarmPeriod(1, CSportEquipment::kMonth);
  laces->SetHasAlarm(true);
  NewItem(u"Boots", CSportObj::kHiking)->SetNote(utWString_C(u"waterproof"));
  MakePage();
  // Selecting the shoes fills the record table, so its texts are measured together with those of
  // the tree and the grid.
  ReleaseOnRow(shoes);
  // Stops the test when the table is empty, because the fit check would then say nothing about the
  // record columns.
  ASSERT_EQ(table()->grid()->GridModel()->rowCount(), 1);
  ExpectTextsFit(*window, "page");
}

TEST_F(EquipmentPageTest, RecordsAreEditedAndRemovedFromTheTable) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  CSportMaintainRecord* chain = bike->NewMaintainRecord();
  ASSERT_NE(chain, nullptr);
  chain->SetName(utWString_C(u"Chain"));
  chain->SetCost(30.0);
  MakePage();
  ReleaseOnRow(bike);
  CEquipRecordGridListWnd* records = table()->grid();
  ASSERT_EQ(records->GridModel()->rowCount(), 1);
  // Showing the item's records selects none of them, so there is nothing to edit until a row is
  // released.
  EXPECT_FALSE(table()->editButton()->isEnabled());

  // A released row becomes the selected record.
  ReleaseOnRecordRow(chain);
  EXPECT_EQ(table()->selectedRecord(), chain);
  EXPECT_TRUE(table()->editButton()->isEnabled());

  hub.Clear();
  OnNextModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<CEquipRecordInfoDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit record info..."));
    dialog->costEdit()->setText(QStringLiteral("32.5"));
    dialog->okButton()->click();
  });
  table()->editButton()->click();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_DOUBLE_EQ(chain->GetCost(), 32.5);
  // Typed as 32.5 and shown with two decimals.
  EXPECT_EQ(records->GridModel()->Rows()[0].texts[2], QStringLiteral("32.50"));
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].item, bike);
  // The chain is the bike's only record, so its new cost is also the item's whole maintenance
  // cost.
  EXPECT_EQ(RowOf(bike).texts[4], QStringLiteral("32.50")) << "the item's maintenance cost";

  // The removal names the record with No the default; Escape keeps it.
  ReleaseOnRecordRow(chain);
  // Cleared after the record is selected again, so the empty log checked below covers the refused
  // removal alone.
  hub.Clear();
  QString asked;
  int defaultId = 0;
  bool escapeIgnored = false;
  OnNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<CXDialogTemplate*>(modal);
    ASSERT_NE(box, nullptr);
    for (QLabel* label : box->findChildren<QLabel*>())
      if (!label->text().isEmpty()) asked = label->text();
    defaultId = box->DefaultId();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    // A box still visible has not reacted to Escape. No is then clicked to close it, so the test
    // fails on escapeIgnored and does not wait for ever.
    escapeIgnored = box->isVisible();
    if (escapeIgnored) box->Button(XMB::kIdNo)->click();
  });
  table()->removeButton()->click();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete this record?\n\n\"Chain\""));
  EXPECT_EQ(defaultId, XMB::kIdNo);
  EXPECT_FALSE(escapeIgnored);
  EXPECT_EQ(records->GridModel()->rowCount(), 1);
  // Escape counts as No: the row stays and nobody is told of a change.
  EXPECT_TRUE(hub.Of(kAppHubEquipmentChanged).empty());

  ReleaseOnRecordRow(chain);
  hub.Clear();
  AnswerYes();
  table()->removeButton()->click();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_EQ(records->GridModel()->rowCount(), 0);
  EXPECT_EQ(table()->countLabel()->text(), QStringLiteral("Record Count:  0"));
  ASSERT_EQ(hub.Of(kAppHubEquipmentChanged).size(), 1u);
  // Removing a record, like adding one, is a change of the item that owns it; with its last record
  // gone the maintenance cost returns to zero.
  EXPECT_EQ(hub.Of(kAppHubEquipmentChanged)[0].change, EquipChange::kChanged);
  EXPECT_EQ(RowOf(bike).texts[4], QStringLiteral("0.00"));
}

TEST_F(EquipmentPageTest, ANumberBoxReadsItsLeadingNumberAndTextWithoutOneAsZero) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  bike->SetPrice(500.0);
  CSportMaintainRecord* chain = bike->NewMaintainRecord();
  ASSERT_NE(chain, nullptr);
  chain->SetName(utWString_C(u"Chain"));
  chain->SetCost(30.0);
  MakePage();
  // Each case names the button that opens the dialog, how to find the box in it, and how to read
  // the stored value back. The two record cases share a button and a dialog.
  struct Case {
    const char* name;
    QPushButton* edit;
    std::function<EquipNumberEdit*(QWidget*)> box;
    std::function<double()> stored;
  };
  const Case cases[] = {
      {"item price", list()->editButton(), [](QWidget* d) { return dynamic_cast<CEquipItemInfoDlg*>(d)->priceEdit(); },
       [bike] { return bike->GetPrice(); }},
      {"record cost", table()->editButton(), [](QWidget* d) { return dynamic_cast<CEquipRecordInfoDlg*>(d)->costEdit(); },
       [chain] { return chain->GetCost(); }},
      {"record period", table()->editButton(),
       [](QWidget* d) { return dynamic_cast<CEquipRecordInfoDlg*>(d)->periodEdit(); },
       [chain] {
         // GetAlarmPeriod returns false when there is no period, which is read as 0, so text
         // without a number passes whether the period was cleared or stored as zero.
         int32_t number = -1, unit = -1;
         return chain->GetAlarmPeriod(number, unit) ? double(number) : 0.0;
       }},
  };
  for (const Case& c : cases) {
    // Three boxes with two texts each open six dialogs: "abc" must store 0 and "45 EUR" must store
    // 45, replacing what the round before left.
    for (const auto& [typed, value] : {std::pair{"abc", 0.0}, std::pair{"45 EUR", 45.0}}) {
      // Both rows are selected anew in each round, since storing a change can drop the selected
      // record. The item comes first because it decides which records the table lists.
      ReleaseOnRow(bike);
      ReleaseOnRecordRow(chain);
      ASSERT_TRUE(c.edit->isEnabled()) << c.name;
      bool closed = false;
      OnNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<EquipInfoDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        c.box(modal)->setText(QString::fromLatin1(typed));
        dialog->okButton()->click();
        // Read inside the handler, straight after OK: a dialog that refused the text would still
        // be visible.
        closed = !dialog->isVisible();
      });
      c.edit->click();
      ASSERT_TRUE(ModalsHandled()) << c.name;
      EXPECT_TRUE(closed) << c.name << ": only the name is checked";
      // Exact comparison is fine for these doubles, as 0 and 45 have exact binary forms.
      EXPECT_EQ(c.stored(), value) << c.name << " " << typed;
    }
  }
}
