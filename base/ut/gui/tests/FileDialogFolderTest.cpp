/*
 * Checks that file dialogs open in the folder last used for their kind, both by asking for the
 * remembered folder directly and by running the save dialog twice. Folders are made under the
 * test's temporary path. The save dialog blocks while it is open, so a ModalWatch handler is set
 * before each run to note the opening folder, type a name and close it.
 */
#include "FileDialogFolder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>

#include "FileDialogColumns.h"
#include "ModalWatch.h"
#include "QtAppTest.h"
#include "SaveFileDialog.h"

namespace {

class FileDialogFolderTest : public testsupport::QtAppTest {
 protected:
  QString Folder(const char* name) {
    const std::filesystem::path folder = tempPath() / name;
    std::filesystem::create_directories(folder);
    return QString::fromStdString(folder.string());
  }
};

TEST_F(FileDialogFolderTest, EachKindOpensWhereItsLastChoiceLay) {
  const QString tracks = Folder("tracks");
  const QString photos = Folder("photos");
  // Removed again after it is remembered, so the lookup meets a stored folder that is no longer on
  // the disk and gives the home folder.
  const QString gone = Folder("gone");
  RememberFileDialogFolder(QStringLiteral("Tracks"), tracks + QStringLiteral("/ride.gpx"));
  // A folder may be handed over as well as a file: it is remembered itself, not its parent.
  RememberFileDialogFolder(QStringLiteral("Photos"), photos);
  RememberFileDialogFolder(QStringLiteral("Gone"), gone + QStringLiteral("/x.kml"));
  std::filesystem::remove_all(gone.toStdString());
  // A cancelled dialog leaves the folder as it was.
  RememberFileDialogFolder(QStringLiteral("Tracks"), QString());
  struct Case {
    const char* kind;
    QString folder;
  };
  const Case cases[] = {{"Tracks", tracks}, {"Photos", photos}, {"Gone", QDir::homePath()}, {"Never", QDir::homePath()}};
  for (const Case& c : cases) EXPECT_EQ(FileDialogFolder(QString::fromLatin1(c.kind)), c.folder) << c.kind;
  EXPECT_EQ(FileDialogFolder(QStringLiteral("Never"), tracks), tracks) << "the caller's fallback";
}

// The save dialog opens in the folder of the file it wrote last, not in the home folder.
TEST_F(FileDialogFolderTest, TheSaveDialogOpensInTheFolderOfItsLastFile) {
  const QString folder = Folder("exports");
  QStringList opened;
  for (const char* name : {"first", "second"}) {
    testsupport::ModalWatch modal;
    modal.OnNextModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      opened.append(dialog->directory().absolutePath());
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder + u'/' + QLatin1String(name));
      // QFileDialog declares accept() protected, so it is called through QDialog, where it is
      // public; being virtual, it still runs the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
      // A refused name leaves the dialog open, and Ask would never return; closing it turns that
      // into a failed expectation.
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(SaveFileDialog::Ask(nullptr, QStringLiteral("GPX File (*.gpx)"), QString(), QStringLiteral("Export")),
              folder + u'/' + QLatin1String(name) + QStringLiteral(".gpx"));
  }
  EXPECT_EQ(opened, (QStringList{QDir::homePath(), folder}));
}

}  // namespace
