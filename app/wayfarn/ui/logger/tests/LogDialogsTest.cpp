/*
 * Tests the session file browser and the log choice dialog by running them modally with scripted
 * steps. Each test hands its steps to Run, which starts them inside the dialog's own event loop,
 * and checks the results after the dialog has ended. Session files are made in the test's
 * temporary folder, while the log choice works on plain path texts without files.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "wayfarn/ui/logger/CDlgChooseBinForRawManager.h"
#include "wayfarn/ui/logger/CGridBinFileList.h"
#include "wayfarn/ui/logger/CV9kReadLog.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

// Reduces a full path to its file name, so expectations do not depend on the temporary folder.
std::string Name(const utWString_C& path) {
  return fs::path(std::u16string(path.GetStr(), path.GetLength())).filename().string();
}

class LogDialogsTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override { InstallWayfarnStrings(); }
  // Runs the dialog with the steps done once it shows.
  static int Run(QDialog& dialog, const std::function<void()>& steps) {
    // The timer is set before exec blocks and fires in exec's loop. The steps must end the dialog
    // themselves, or exec does not return.
    QTimer::singleShot(0, &dialog, steps);
    return dialog.exec();
  }
  static utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
};

// Covers the filter, the order and the output. Of the five entries only two may be listed: the
// .DAT file, the drag session and the folder named OLD.BIN must not appear. The file ending in 02
// is created first but shown second.
TEST_F(LogDialogsTest, TheBrowserListsOnlyTheCategorysBinFilesAndHandsBackTheTickedOnes) {
  for (const char* name : {"SESSION/CIRCUIT/10051202.bin", "SESSION/CIRCUIT/10051201.BIN",
                           "SESSION/CIRCUIT/10051201.DAT", "SESSION/DRAG/10060101.BIN"})
    temp().writeFile(name, "x");
  fs::create_directories(tempPath() / "SESSION/CIRCUIT/OLD.BIN");
  // An entry from before shows that OK appends and does not replace.
  std::vector<utWString_C> chosen = {utWString_C(u"kept")};
  CV9kReadLog dialog;
  dialog.SetSessionRoot(Wide(tempPath() / "SESSION/"));
  dialog.SetOutput(&chosen);
  std::vector<std::string> shown;
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Log Files");
  const int result = Run(dialog, [&] {
    EXPECT_EQ(dialog.Categories()->currentIndex(), 0);
    EXPECT_EQ(dialog.Grid()->Model()->rowCount(), 0);
    // On opening, OK is enabled although no category is chosen.
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.Categories()->setCurrentIndex(1);
    CheckRowsModel* rows = dialog.Grid()->Model();
    for (int row = 0; row < rows->rowCount(); ++row)
      shown.push_back(rows->index(row, 1).data().toString().toStdString());
    EXPECT_TRUE(dialog.Grid()->TickedPaths().empty());
    rows->SetHeaderChecked(true);
    EXPECT_EQ(dialog.Grid()->TickedPaths().size(), 2u);
    rows->SetHeaderChecked(false);
    EXPECT_TRUE(dialog.Grid()->TickedPaths().empty());
    // Ticked in reverse, row 1 before row 0, to prove that the paths come back in row order.
    rows->setData(rows->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    dialog.grab().save(QString::fromStdString((tempPath() / "495.png").string()));
    dialog.OkButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // The display name is made from the digits: 10051201 becomes 2010-05-12 with run 01.
  EXPECT_EQ(shown, (std::vector<std::string>{"2010-05-12 Run01", "2010-05-12 Run02"}));
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(Name(chosen[1]), "10051201.BIN");
  EXPECT_EQ(Name(chosen[2]), "10051202.bin");
}

// Code 4 opens at position 2, where OK is enabled. Going back to position 0 raises a real change
// signal, so OnCategory disables OK. No session folder is created here, as only the button
// matters.
TEST_F(LogDialogsTest, ChoosingTheFirstEntryAgainDisablesOk) {
  CV9kReadLog dialog;
  dialog.SetInitialCategory(4);
  dialog.SetSessionRoot(Wide(tempPath() / "SESSION/"));
  Run(dialog, [&] {
    EXPECT_EQ(dialog.Categories()->currentIndex(), 2);
    dialog.Categories()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.reject();
  });
}

// Runs a fresh dialog for each case and checks the OK button, the hint and the chosen index. The
// index starts at 0, so an empty list also answers 0, and a caller has to compare it with the size
// of its list.
TEST_F(LogDialogsTest, TheLogChoiceAnswersTheClickedRowAndNeedsALog) {
  struct Case {
    const char* name;
    std::vector<utWString_C> paths;
    int click;  // row, or -1
    bool ok;
    int32_t index;
  };
  const Case cases[] = {
      {"no click answers the first", {utWString_C(u"/trip/a.bin"), utWString_C(u"/trip/b.BIN")}, -1, true, 0},
      {"the clicked row", {utWString_C(u"/trip/a.bin"), utWString_C(u"/trip/b.BIN")}, 1, true, 1},
      {"an empty list offers no OK", {}, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgChooseBinForRawManager dialog;
    dialog.Grid()->SetPaths(&c.paths);
    Run(dialog, [&] {
      EXPECT_EQ(dialog.OkButton()->isEnabled(), c.ok);
      // An empty list tells why it is empty.
      EXPECT_EQ(dialog.Hint()->isVisible(), c.paths.empty());
      if (c.paths.empty()) EXPECT_TRUE(dialog.Hint()->text().contains(QStringLiteral("*.bin")));
      if (c.click >= 0) {
        QTreeWidgetItem* row = dialog.Grid()->topLevelItem(c.click);
        // Emits the grid's signal directly, so the test needs no mouse position.
        emit dialog.Grid()->itemClicked(row, 0);
      }
      if (!c.paths.empty()) {
        EXPECT_EQ(dialog.Grid()->topLevelItem(1)->text(0).toStdString(), "b.BIN");
      }
      dialog.grab().save(QString::fromStdString((tempPath() / "497.png").string()));
      // With OK disabled a click would do nothing and the dialog would stay open, so the empty
      // case is rejected instead.
      c.ok ? dialog.OkButton()->click() : dialog.reject();
    });
    EXPECT_EQ(dialog.Grid()->ChosenIndex(), c.index);
  }
}

}  // namespace
