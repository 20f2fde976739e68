#include "FileDialogColumns.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "QtAppTest.h"

namespace {

class FileDialogColumnsTest : public testsupport::QtAppTest {};

// The size, type and date columns of Qt's own dialog follow their texts; the name column keeps
// its width.
TEST_F(FileDialogColumnsTest, TheDetailColumnsFollowTheirContents) {
  QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("Trip File (*.oxm)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(details, nullptr);
  ASSERT_GE(details->header()->count(), 4);
  // Qt restores the header of the last dialog from the user's settings, which may be fitted already.
  details->header()->setSectionResizeMode(QHeaderView::Interactive);
  FitFileDialogColumns(dialog);
  for (int column = 1; column < details->header()->count(); ++column)
    EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents) << column;
  EXPECT_NE(details->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

}  // namespace
