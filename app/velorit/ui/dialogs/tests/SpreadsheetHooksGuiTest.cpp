/*
 * Checks that the open hook turns a path with blanks and a non-ASCII letter into a matching local
 * file URL. A handler for the file scheme catches the URL, so no desktop program starts.
 */
#include "velorit/ui/dialogs/SpreadsheetHooksGui.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "QtAppTest.h"

namespace {

// Stands in for the desktop: records the addresses handed to it.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

class SpreadsheetHooksGuiTest : public testsupport::QtAppTest {};

TEST_F(SpreadsheetHooksGuiTest, OpenHandsTheFileToTheDesktop) {
  UrlRecorder desktop;
  // Qt finds the handler's method by this name, so open must be a slot of a Q_OBJECT class.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
  const SpreadsheetHooks_S hooks = MakeSpreadsheetHooks(nullptr);
  const std::filesystem::path file = tempPath() / "Export 1 \u00e4.xlsx";
  EXPECT_TRUE(hooks.open(utWString_C(file.u16string().c_str())));
  // Unset before the ASSERT, which could leave the test early with the handler still registered.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(QString::fromStdU16String(file.u16string())));
}

}  // namespace

#include "SpreadsheetHooksGuiTest.moc"
