#include "DialogOwner.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QWindow>

#include "QtAppTest.h"

namespace {

class DialogOwnerTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    main_.setGeometry(40, 60, 500, 400);
    main_.show();
    ASSERT_TRUE(waitFor([this] { return main_.windowHandle() && main_.windowHandle()->isExposed(); }));
  }
  // The dialog as it stands once shown.
  static void Show(QDialog& dialog) {
    dialog.resize(200, 100);
    dialog.show();
    waitFor([&dialog] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); });
  }
  static int Distance(QPoint a, QPoint b) { return (a - b).manhattanLength(); }

  QMainWindow main_;
};

TEST_F(DialogOwnerTest, AParentlessDialogOpensOverTheMainWindowAndBelongsToIt) {
  platform::DialogOwner owner(&main_);
  QDialog dialog;
  Show(dialog);
  EXPECT_EQ(dialog.windowHandle()->transientParent(), main_.windowHandle());
  EXPECT_LE(Distance(dialog.frameGeometry().center(), main_.frameGeometry().center()), 2)
      << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
  dialog.hide();
  main_.move(300, 200);
  Show(dialog);
  EXPECT_LE(Distance(dialog.frameGeometry().center(), main_.frameGeometry().center()), 2)
      << "each showing is placed anew";
}

TEST_F(DialogOwnerTest, DialogsWithAParentOrAPlaceOfTheirOwnAreLeftAlone) {
  platform::DialogOwner owner(&main_);
  QDialog placed;
  placed.move(5, 7);
  Show(placed);
  EXPECT_EQ(placed.pos(), QPoint(5, 7));
  EXPECT_EQ(placed.windowHandle()->transientParent(), main_.windowHandle());

  QWidget other;
  other.setGeometry(600, 500, 100, 100);
  other.show();
  QDialog child(&other);
  Show(child);
  EXPECT_EQ(child.windowHandle()->transientParent(), other.windowHandle()) << "Qt's own owner";
}

TEST_F(DialogOwnerTest, WithoutAWatchNothingChanges) {
  { platform::DialogOwner gone(&main_); }
  QDialog dialog;
  Show(dialog);
  EXPECT_NE(dialog.windowHandle()->transientParent(), main_.windowHandle());
}

}  // namespace
