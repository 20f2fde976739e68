#include "carvello/ui/widgets/PlannerPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>

#include "carvello/ui/widgets/tests/EmptyHomeFixture.h"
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

// A name typed with a '"' in it is taken as it stands, in the open and the save dialog; each dialog
// opens in the folder of the file chosen last.
TEST_F(PlannerPromptsTest, TypedNamesWithAQuoteAreTakenAndTheNextDialogOpensInTheirFolder) {
  const fs::path folder = tempPath() / "plans";
  fs::create_directories(folder);
  std::ofstream(folder / "The \"Alps\".gpx").put('<');
  const PlannerPrompts_S desktop = DesktopPlannerPrompts();
  struct Case {
    const char* name;
    QString typed;
    std::function<QString()> ask;
    fs::path expected;
  };
  const Case cases[] = {
      {"open", QStringLiteral("The \"Alps\".gpx"),
       [&] { return desktop.openFile(nullptr, QStringLiteral("GPX File (*.GPX *.gpx);;All files (*)")); },
       folder / "The \"Alps\".gpx"},
      {"save", QStringLiteral("Say \"hi\""),
       [&] { return desktop.saveFile(nullptr, QStringLiteral("GPX File (*.gpx)"), QStringLiteral("gpx")); },
       folder / "Say \"hi\".gpx"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString opened;
    testsupport::ModalWatch watch;
    watch.OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!dialog || !edit) {
        modal->close();
        return;
      }
      opened = dialog->directory().absolutePath();
      if (first) dialog->setDirectory(QString::fromStdU16String(folder.u16string()));
      edit->setFocus();
      edit->setText(c.typed);
      // A refusal's own box goes, so that a refused name fails the test rather than holding it up.
      QTimer::singleShot(3000, modal, [modal] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != modal) box->close();
      });
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
      }
      if (modal->isVisible()) modal->close();
    });
    EXPECT_EQ(c.ask().toStdU16String(), c.expected.u16string());
    if (!first) {
      EXPECT_EQ(opened.toStdU16String(), folder.u16string()) << "the folder of the file chosen before";
    }
    first = false;
  }
}

}  // namespace
