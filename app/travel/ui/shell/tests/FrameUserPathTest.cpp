#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <filesystem>
#include <string>

#include "CIconMgrDlg.h"
#include "CPrjTreeCtrl.h"
#include "CPrjTreeDlg.h"
#include "FrameAnswers.h"
#include "FramePhotosFixture.h"
#include "IconPoolFiles.h"

namespace {

namespace fs = std::filesystem;

// The frame over an open trip "Alps"; its windows answered as the user answers them.
class FrameUserPathTest : public FramePhotosFixture {
 protected:
  FrameAnswers answers_;
};

// Tools > Import icons: a file that is no image is refused with a message naming it, the images
// beside it are taken.
TEST_F(FrameUserPathTest, ImportIconsRefusesAFileThatIsNoImage) {
  // A picture outside the pool, then the pool itself.
  ASSERT_TRUE(MakeIconPool(tempPath() / "outside", {"castle.png"}));
  ASSERT_TRUE(MakeIconPool(tempPath(), {"flag.png"}));
  const fs::path notes = temp().writeFile("notes.png", "not a picture");
  openAnswer_ = {QString::fromStdString(notes.string()),
                 QString::fromStdString((tempPath() / "outside" / "icon" / "castle.png").string())};
  bool managed = false;
  answers_.On<CIconMgrDlg>([&](CIconMgrDlg* manager) {
    managed = true;
    manager->done(CIconMgrDlg::kClosed);
  });
  Trigger(32861);
  EXPECT_TRUE(managed) << "the manager opens after the import";
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "'" + notes.string() + "' is not an image file.");
  EXPECT_TRUE(fs::exists(tempPath() / "icon" / "castle.png"));
  EXPECT_FALSE(fs::exists(tempPath() / "icon" / "notes.png"));
}

// A double-click on the trip tree's root edits its label; the new text renames the open trip.
TEST_F(FrameUserPathTest, TheTripTreesRootLabelRenamesTheOpenTrip) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  CPrjTreeCtrl* tree = frame_->TripTree()->Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 2);
  const QPointF at(tree->visualItemRect(root).center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &event);
  }
  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the root's label is being edited";
  EXPECT_EQ(editor->text().toStdString(), "Trips Tree  -  (2 trips)");
  editor->setText(QStringLiteral("Dolomites"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  ASSERT_TRUE(waitFor([&] { return ActiveName() == "Dolomites"; })) << ActiveName();
  EXPECT_FALSE(workspace().ProjectExists(shell_test::Wide("Alps")));
  EXPECT_TRUE(workspace().ProjectExists(shell_test::Wide("Coast"))) << "only the open trip is renamed";
}

}  // namespace
