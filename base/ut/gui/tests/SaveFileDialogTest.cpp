/*
 * Checks how the save dialog turns what the user types into a path. The first test covers the path
 * rule alone through TypedPath; the others run the real dialog with Ask. Ask blocks until the
 * dialog closes, so each run first sets a ModalWatch handler that picks the folder, types the
 * name, accepts and records what happened. An empty string from Ask means that no file was chosen.
 */
#include "SaveFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "ModalWatch.h"
#include "QtAppTest.h"

namespace {

class SaveFileDialogTest : public testsupport::QtAppTest {};

TEST_F(SaveFileDialogTest, ATypedNameIsUsedAsTypedInTheFolderWithTheFiltersExtensionWhenItHasNone) {
  const QString kmz = QStringLiteral("Google Earth KMZ File (*.kmz)");
  const QString tracks = QStringLiteral("GPX File (*.gpx);;KML File (*.kml)");
  // Converts a filter written with bars into Qt's form; the result serves below as both the filter
  // list and the chosen filter.
  const QString html = SaveFileDialog::QtFilter(QStringLiteral("Html, Full files(*.htm; *.html)|*.htm; *.html||"));
  struct Case {
    QString typed, filters, chosen, path;
  };
  // An ending counts as an extension only if one of the offered filters has it, in either case:
  // "trip.KMZ" stays, while "trip.v2" becomes "trip.v2.kmz". It need not belong to the chosen
  // filter: "trip.kml" stays with GPX chosen, because KML is in the list. A filter with several
  // patterns gives its first, so "page" becomes "page.htm". Quotes are part of the name, so
  // "q.mht" in quotes ends in a quote and gets another ".mht".
  const Case cases[] = {
      {QStringLiteral("trip"), kmz, kmz, QStringLiteral("/data/trip.kmz")},
      {QStringLiteral("trip.KMZ"), kmz, kmz, QStringLiteral("/data/trip.KMZ")},
      {QStringLiteral("\"q.mht\""), QStringLiteral("Archive (*.mht)"), QStringLiteral("Archive (*.mht)"),
       QStringLiteral("/data/\"q.mht\".mht")},
      {QStringLiteral("my \"best\" trip"), kmz, kmz, QStringLiteral("/data/my \"best\" trip.kmz")},
      {QStringLiteral("trip.v2"), kmz, kmz, QStringLiteral("/data/trip.v2.kmz")},
      {QStringLiteral("trip.kml"), tracks, QStringLiteral("GPX File (*.gpx)"),
       QStringLiteral("/data/trip.kml")},
      {QStringLiteral("trip"), tracks, QStringLiteral("KML File (*.kml)"), QStringLiteral("/data/trip.kml")},
      {QStringLiteral("page.html"), html, html, QStringLiteral("/data/page.html")},
      {QStringLiteral("page"), html, html, QStringLiteral("/data/page.htm")},
      {QStringLiteral("/other/trip"), kmz, kmz, QStringLiteral("/other/trip.kmz")},
      {QStringLiteral("sub/trip"), kmz, kmz, QStringLiteral("/data/sub/trip.kmz")},
      {QStringLiteral("notes"), QStringLiteral("All files (*)"), QStringLiteral("All files (*)"),
       QStringLiteral("/data/notes")},
      // A typed folder gets no extension of its own to write as a hidden file.
      {QStringLiteral("/other/"), kmz, kmz, QStringLiteral("/other/")},
      {QStringLiteral("sub/"), kmz, kmz, QStringLiteral("/data/sub/")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveFileDialog::TypedPath(QStringLiteral("/data"), c.typed, c.filters, c.chosen), c.path)
        << c.typed.toStdString();
}

TEST_F(SaveFileDialogTest, TheDialogHandsBackTheTypedNameInTheShownFolder) {
  const QString folder = QString::fromStdString(tempPath().string());
  const QStringList typed = {QStringLiteral("\"q.mht\""), QStringLiteral("trip")};
  const QStringList expected = {folder + QStringLiteral("/\"q.mht\".mht"), folder + QStringLiteral("/trip.kmz")};
  const QStringList filters = {QStringLiteral("Archived Html (*.mht)"), QStringLiteral("Google Earth KMZ File (*.kmz)")};
  for (int i = 0; i < typed.size(); ++i) {
    testsupport::ModalWatch modal;
    modal.OnNextModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      // Set inside the handler, so the typed names, which have no path, resolve against the
      // temporary folder wherever the dialog opened.
      dialog->setDirectory(folder);
      auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(line, nullptr);
      line->setText(typed[i]);
      static_cast<QDialog*>(dialog)->accept();
      // If the name was refused, the dialog is still up; rejecting it lets Ask return and the
      // comparison below fail instead of hanging.
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(SaveFileDialog::Ask(nullptr, filters[i], QString(), QStringLiteral("Test")), expected[i]) << typed[i].toStdString();
  }
}

TEST_F(SaveFileDialogTest, ATypedFolderOpensThatFolderAndWritesNothing) {
  const std::filesystem::path folder = tempPath() / "pages";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    QString typed;
  };
  // The three spellings name the same folder; the relative one resolves against the temporary path
  // that the handler sets as the dialog's directory.
  const Case cases[] = {{"with its separator", QString::fromStdString(folder.string()) + QLatin1Char('/')},
                        {"without it", QString::fromStdString(folder.string())},
                        {"relative", QStringLiteral("pages/")}};
  for (const Case& c : cases) {
    testsupport::ModalWatch modal;
    QString opened;
    bool stayed = false;
    modal.OnNextModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QString::fromStdString(tempPath().string()));
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(c.typed);
      static_cast<QDialog*>(dialog)->accept();
      // Read before reject(), which hides the dialog in any case.
      stayed = dialog->isVisible();
      // After the accept the dialog has moved from the temporary path into the typed folder.
      opened = dialog->directory().absolutePath();
      dialog->reject();
    });
    EXPECT_EQ(SaveFileDialog::Ask(nullptr, QStringLiteral("Archived Html (*.mht)"), QString(), QStringLiteral("Test")), QString()) << c.name;
    EXPECT_TRUE(stayed) << c.name;
    EXPECT_EQ(opened.toStdString(), folder.string()) << c.name;
    // Neither a file nor a hidden ".mht" may be left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.name;
  }
}

TEST_F(SaveFileDialogTest, AFolderThatDoesNotExistKeepsTheDialogOpen) {
  // A file in it, or the folder itself typed with its separator.
  for (const QString& typed : {QStringLiteral("missing/trip"), QStringLiteral("new/")}) {
    testsupport::ModalWatch modal;
    bool stayed = false;
    modal.OnNextModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QString::fromStdString(tempPath().string()));
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      // The refusal is a message box of its own, answered here.
      QTimer::singleShot(0, [] {
        // Queued before accept(), this runs in the message box's own event loop, when the active
        // modal window is the box and not the file dialog. Without it accept() below would not
        // return.
        if (QWidget* box = QApplication::activeModalWidget()) qobject_cast<QDialog*>(box)->accept();
      });
      static_cast<QDialog*>(dialog)->accept();
      // Tells a refusal from an accepted name, which would have closed the dialog.
      stayed = dialog->isVisible();
      dialog->reject();
    });
    EXPECT_EQ(SaveFileDialog::Ask(nullptr, QStringLiteral("GPX File (*.gpx)"), QString(), QStringLiteral("Test")), QString()) << typed.toStdString();
    EXPECT_TRUE(stayed) << typed.toStdString();
  }
}

}  // namespace
