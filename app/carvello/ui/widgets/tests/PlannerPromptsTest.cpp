#include "PlannerPrompts.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EmptyHomeFixture.h"
#include "ModalWatch.h"

namespace {

namespace fs = std::filesystem;

class PlannerPromptsTest : public EmptyHomeFixture {};

// The open and the save dialog show the size of a plan of nearly a MiB ("999.02 KiB") whole in
// their Size column, which Qt's own width cut short.
TEST_F(PlannerPromptsTest, FileDialogsShowTheSizeColumnWhole) {
  const fs::path folder = tempPath() / "plans";
  fs::create_directories(folder);
  const fs::path plan = folder / "alps.gpx";
  std::ofstream(plan).put('<');
  fs::resize_file(plan, 1023000);
  const PlannerPrompts_S desktop = DesktopPlannerPrompts();
  struct Case {
    const char* name;
    std::function<QString()> ask;
  };
  const Case cases[] = {
      {"open", [&] { return desktop.openFile(nullptr, QStringLiteral("GPX File (*.GPX *.gpx);;All files (*)")); }},
      {"save", [&] { return desktop.saveFile(nullptr, QStringLiteral("GPX File (*.gpx)"), QStringLiteral("gpx")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool checked = false;
    testsupport::ModalWatch watch;
    watch.OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* details = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
      auto* files = modal->findChild<QFileSystemModel*>();
      if (dialog && details && files) {
        dialog->setDirectory(QString::fromStdU16String(folder.u16string()));
        const QModelIndex size = files->index(QString::fromStdU16String(plan.u16string()), 1);
        const QString text = size.data().toString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("KiB"))) << text.toStdString();
        // An item view draws its text inside a margin on either side.
        const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
        const int needed = details->fontMetrics().horizontalAdvance(text) + 2 * margin;
        waitFor([&] { return details->header()->sectionSize(1) >= needed; }, 2000);
        EXPECT_GE(details->header()->sectionSize(1), needed) << text.toStdString();
        checked = true;
      }
      modal->close();
    });
    EXPECT_TRUE(c.ask().isEmpty());
    EXPECT_TRUE(checked) << "no file dialog of Qt's own with its detail view showed";
  }
}

}  // namespace
