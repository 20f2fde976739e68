/*
 * Exercises the trip tree pane on a document and workspace with two trips, Alps and Coast, of
 * which Coast is open. Selections, label edits and button actions go from the tree to the
 * document, whose kHubTripChanged broadcast makes the pane refill the tree. Tests therefore look
 * items up by name again after a change instead of keeping pointers. Message boxes are scripted
 * through the fixture: answers_ holds the replies to give and asked_ collects the texts shown.
 * Where an effect may arrive later through the event loop, the test waits for it with waitFor.
 */
#include "wayfarn/ui/shell/CPrjTreeDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "wayfarn/ui/shell/CPrjTreeCtrl.h"
#include "wayfarn/CRegistrySetting.h"
#include "FileLock.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/WayfarnHubCodes.h"

using shell_test::HubCounter;
using shell_test::Str;
using shell_test::Wide;

namespace {

// Delivers the key straight to the widget and returns once it is handled, so the test does not
// depend on which widget has the focus.
void PressKey(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace

class CPrjTreeDlgTest : public ShellFixture {
 protected:
  // The trips exist and Coast is open before the pane is built, so its first fill already shows
  // both and selects Coast.
  void SetUp() override {
    MakeTrip("Alps");
    MakeTrip("Coast");
    ASSERT_TRUE(document_->OpenProject(Wide("Coast")));
    pane_ = std::make_unique<CPrjTreeDlg>(document_.get());
    pane_->resize(250, 400);
    pane_->show();
  }
  // The pane works on a raw pointer to the fixture's document, so it has to go while that document
  // still exists.
  void TearDown() override { pane_.reset(); }

  QTreeWidgetItem* Root() const { return pane_->Tree()->topLevelItem(0); }
  // Searches the root's children for the exact name and returns null when no trip has it, which
  // tests also use to check that a rename arrived.
  QTreeWidgetItem* Trip(const char* name) const {
    for (int i = 0; i < Root()->childCount(); ++i) {
      if (Root()->child(i)->text(0) == QLatin1String(name)) return Root()->child(i);
    }
    return nullptr;
  }
  std::string Selected() const {
    QTreeWidgetItem* item = pane_->Tree()->currentItem();
    return item ? item->text(0).toStdString() : std::string("(none)");
  }

  std::unique_ptr<CPrjTreeDlg> pane_;
};

TEST_F(CPrjTreeDlgTest, TheTreeCountsTheTripsAndSelectsTheOpenOne) {
  EXPECT_EQ(Root()->text(0).toStdString(), "Trips Tree  -  (2 trips)");
  EXPECT_EQ(Root()->childCount(), 2);
  EXPECT_EQ(Selected(), "Coast");
  EXPECT_EQ(pane_->NewButton()->text().toStdString(), "New Trip");
  EXPECT_EQ(pane_->RemoveButton()->text().toStdString(), "Remove Current Trip");
  EXPECT_TRUE(pane_->SaveButton()->isEnabled());
}

TEST_F(CPrjTreeDlgTest, SelectingATripOpensItAndRemembersIt) {
  pane_->Tree()->setCurrentItem(Trip("Alps"));
  ASSERT_TRUE(waitFor([&] { return ActiveName() == "Alps"; })) << ActiveName();
  EXPECT_EQ(Str(CRegistrySetting::g_GetLastProject()), "Alps");
  EXPECT_EQ(Selected(), "Alps") << "refilled on the document's broadcast";
}

// A click on a trip that another Wayfarn holds tells so each time, and the tree stays on the open
// trip, neither current nor highlighted elsewhere.
TEST_F(CPrjTreeDlgTest, ATripHeldElsewhereIsToldAtEveryClickAndTheTreeStaysOnTheOpenTrip) {
  platform::FileLock otherWayfarn;
  // Holding the lock file in the trip's folder plays the part of the second program; it stays held
  // for all three clicks.
  ASSERT_TRUE(otherWayfarn.tryLock(tempPath() / "ws" / "Alps" / "trip.lock"));
  for (int click = 0; click < 3; ++click) {
    // Emptied for each click, so that the wait below cannot be satisfied by the message of the
    // click before.
    asked_.clear();
    QTreeWidgetItem* alps = Trip("Alps");
    ASSERT_NE(alps, nullptr);
    const QPointF at(pane_->Tree()->visualItemRect(alps).center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Item views receive the mouse through their viewport. The buttons argument is the state
      // after the event, hence none on release.
      QMouseEvent event(type, at, pane_->Tree()->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(pane_->Tree()->viewport(), &event);
    }
    ASSERT_TRUE(waitFor([&] { return !asked_.empty(); })) << "click " << click;
    EXPECT_EQ(asked_,
              std::vector<std::string>{
                  "The trip Alps is open in another Wayfarn and is not opened twice; close it there first."});
    EXPECT_EQ(ActiveName(), "Coast");
    EXPECT_EQ(Selected(), "Coast");
    // Qt keeps the current item and the selection apart, so a wrong highlight could remain even
    // though Coast is current.
    const QList<QTreeWidgetItem*> highlighted = pane_->Tree()->selectedItems();
    ASSERT_EQ(highlighted.size(), 1) << "click " << click;
    EXPECT_EQ(highlighted.front()->text(0).toStdString(), "Coast");
  }
}

TEST_F(CPrjTreeDlgTest, SelectingTheRootGoesBackToTheOpenTripWithoutReopening) {
  HubCounter changes(kHubTripChanged);
  // There is no wait here: the selection must be back on Coast by the time this call returns.
  pane_->Tree()->setCurrentItem(Root());
  EXPECT_EQ(Selected(), "Coast");
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(ActiveName(), "Coast");
}

TEST_F(CPrjTreeDlgTest, ALabelEditRenamesTheEditedTripNotTheOpenOne) {
  // Emitting the signal skips the editor and tests the handler alone. The item passed with it
  // decides which trip is renamed, so Alps changes while Coast stays open.
  emit pane_->Tree()->labelEdited(Trip("Alps"), QStringLiteral("Dolomites"));
  EXPECT_TRUE(workspace().ProjectExists(Wide("Dolomites")));
  EXPECT_FALSE(workspace().ProjectExists(Wide("Alps")));
  EXPECT_EQ(ActiveName(), "Coast");
  EXPECT_NE(Trip("Dolomites"), nullptr) << "refilled on the document's broadcast";
  EXPECT_EQ(Str(document_->GetTitle()), "Coast");
}

TEST_F(CPrjTreeDlgTest, AnEmptyOrUnchangedLabelRenamesNothing) {
  HubCounter changes(kHubTripChanged);
  emit pane_->Tree()->labelEdited(Trip("Alps"), QString());
  emit pane_->Tree()->labelEdited(Trip("Alps"), QStringLiteral("Alps"));
  EXPECT_EQ(changes.count, 0);
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")));
}

// The root has no trip of its own, so its new label goes to the open one: Coast becomes Everything
// and Alps is untouched.
TEST_F(CPrjTreeDlgTest, EditingTheRootsLabelRenamesTheOpenTrip) {
  const std::string open = ActiveName();
  ASSERT_FALSE(open.empty());
  emit pane_->Tree()->labelEdited(Root(), QStringLiteral("Everything"));
  EXPECT_EQ(ActiveName(), "Everything");
  EXPECT_FALSE(workspace().ProjectExists(Wide(open)));
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")) || open == "Alps");
}

TEST_F(CPrjTreeDlgTest, EscapeCancelsALabelEdit) {
  HubCounter changes(kHubTripChanged);
  // Opens the in-place editor on the open trip's label; the editor is then found as a line edit
  // below the tree.
  pane_->RenameTrip();
  auto* editor = pane_->Tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Elsewhere"));
  PressKey(editor, Qt::Key_Escape);
  // Qt deletes a closed item editor later, from the event loop, so its disappearance has to be
  // awaited.
  ASSERT_TRUE(waitFor([&] { return pane_->Tree()->findChild<QLineEdit*>() == nullptr; }));
  EXPECT_EQ(changes.count, 0);
  // Escape must end with the editor and not hide the pane as well.
  EXPECT_TRUE(pane_->isVisible());
  EXPECT_TRUE(workspace().ProjectExists(Wide("Coast")));
  EXPECT_FALSE(workspace().ProjectExists(Wide("Elsewhere")));
}

TEST_F(CPrjTreeDlgTest, EnterCommitsALabelEdit) {
  pane_->RenameTrip();
  auto* editor = pane_->Tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Riviera"));
  PressKey(editor, Qt::Key_Return);
  EXPECT_TRUE(waitFor([&] { return ActiveName() == "Riviera"; }));
  EXPECT_NE(Trip("Riviera"), nullptr);
}

TEST_F(CPrjTreeDlgTest, RemovingTheLastTripLeavesTheRootAndDisablesTheTripLinks) {
  // One Yes for each removal. The first removes Coast and opens Alps, the second removes Alps and
  // leaves no active trip, so only the New button stays enabled.
  answers_ = {XMB::kIdYes, XMB::kIdYes};
  pane_->RemoveCurrentTrip();
  EXPECT_EQ(ActiveName(), "Alps") << "the neighbour opens";
  EXPECT_EQ(asked_.size(), 1u);
  pane_->RemoveCurrentTrip();
  EXPECT_EQ(Root()->text(0).toStdString(), "Trips Tree  -  (0 trips)");
  EXPECT_EQ(Root()->childCount(), 0);
  EXPECT_EQ(workspace().GetActiveProject(), nullptr);
  EXPECT_FALSE(pane_->SaveButton()->isEnabled());
  EXPECT_FALSE(pane_->RemoveButton()->isEnabled());
  EXPECT_FALSE(pane_->RenameButton()->isEnabled());
  EXPECT_TRUE(pane_->NewButton()->isEnabled());
}

TEST_F(CPrjTreeDlgTest, DecliningTheRemovalKeepsTheTree) {
  answers_ = {XMB::kIdCancel};
  pane_->RemoveCurrentTrip();
  EXPECT_EQ(Root()->childCount(), 2);
  EXPECT_EQ(Selected(), "Coast");
}
