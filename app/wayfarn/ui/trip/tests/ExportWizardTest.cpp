/*
 * Walks the export wizard page by page and checks which pages a format passes, what the last page
 * says and what lands on disk. Start fills the wizard's track list, sets hooks in place of the
 * save dialog, the trip file action and the opening of the result, and only then sets up and shows
 * the sheet. Walk chooses a format and presses Next until the run ends. The hooks leave their
 * traces in fixture members that add up over all wizards started in one test. Files written in
 * formats with an outside reader are read back by that program.
 */
#include "wayfarn/ui/trip/CExportWizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <cerrno>
#include <cstring>

#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/ui/trip/tests/TripFixture.h"

namespace fs = std::filesystem;

namespace {

// Failures come back as text instead of stopping the test: a program that can't start, runs past
// 30 seconds or exits with another code than 0 gives "failed: " and its error output. The caller's
// check on the content then fails, and can print that text.
QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QStringLiteral("failed: ") + process.readAllStandardError();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class ExportWizardTest : public TripFixture {
 protected:
  void SetUp() override {
    TripFixture::SetUp();
    AddLine(u"north", 8.0, 20);
    AddLine(u"south", 9.0, 20);
  }
  // A wizard over the trip's tracks, answering the save dialog with the path (empty: Cancel).
  std::unique_ptr<CExportWizard> Start(const QString& answer) {
    auto wizard = std::make_unique<CExportWizard>(QStringLiteral("Welcome to Export Wizard..."));
    // The tracks go in before SetupSheet, the order that every wizard here follows.
    project_->GetLines(wizard->TrackList(), nullptr, true);
    wizard->SetHooks({[this, answer](const QString& filter, const QString& suffixes) {
                        // Filter and suffixes are joined into one string, so that a single
                        // comparison covers both.
                        filters_.push_back(filter + QStringLiteral(" / ") + suffixes);
                        return answer;
                      },
                      [this] { ++tripFiles_; }, [this](const QString& path) { opened_.push_back(path); }});
    wizard->SetupSheet();
    wizard->show();
    return wizard;
  }
  // The titles of the pages the run passes, pressing Next until the last page.
  static QStringList Walk(CExportWizard& wizard, int format) {
    wizard.WelcomePage()->SetFormat(format);
    QStringList titles{wizard.currentPage()->title()};
    // The longest run expected here has four pages, so three presses; the limit of six ends the
    // loop should a wizard never reach its last page. A disabled Next or a wizard that closed
    // itself ends it earlier.
    for (int step = 0; step < 6 && wizard.isVisible() && wizard.NextButton()->isEnabled(); ++step) {
      wizard.PressNext();
      // A press that closes the wizard, as a cancelled save dialog does, adds no title.
      if (wizard.isVisible()) titles << wizard.currentPage()->title();
    }
    return titles;
  }

  QStringList filters_;
  int tripFiles_ = 0;
  QStringList opened_;
};

TEST_F(ExportWizardTest, EachFormatGetsItsPagesAndWritesAFileThatReadsBack) {
  const QString type = QStringLiteral("Welcome to Export Wizard..."), tracks = QStringLiteral("Select Track(s)"),
                preview = QStringLiteral("Preview for Export Html..."), last = QStringLiteral("Export Wizard");
  struct Case {
    int format;
    const char* file;
    QStringList pages;
    const char* reader;  // gpsbabel's format, or none
  };
  // Only the two HTML forms pass the preview page. No case lists a photo page, since the trip
  // holds no photos here; the tests that add some do meet it.
  const Case cases[] = {
      {CExportWizardWelcomeDlg::kFullHtml, "trip.html", {type, tracks, preview, last}, nullptr},
      {CExportWizardWelcomeDlg::kMht, "trip.mht", {type, tracks, preview, last}, nullptr},
      {CExportWizardWelcomeDlg::kKmz, "trip.kmz", {type, tracks, last}, nullptr},
      {CExportWizardWelcomeDlg::kGpx, "trip.gpx", {type, tracks, last}, "gpx"},
      {CExportWizardWelcomeDlg::kNmea, "trip.nmea", {type, tracks, last}, "nmea"},
      {CExportWizardWelcomeDlg::kKml, "trip.kml", {type, tracks, last}, "kml"},
      {CExportWizardWelcomeDlg::kCsv, "trip.csv", {type, tracks, last}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = tempPath() / c.file;
    auto wizard = Start(QString::fromStdString(file.string()));
    EXPECT_EQ(Walk(*wizard, c.format), c.pages);
    // On the last page Finish is the only button left, so there is no way back once the file is
    // written.
    EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kFinish);
    EXPECT_EQ(wizard->FinishPage()->Message()->text(), QStringLiteral("The file is exported successfully!"));
    // These two checks use isHidden because it tells whether the widget itself was hidden. The
    // track page is no longer the current one, so isVisible would be false there for every format.
    EXPECT_EQ(wizard->FinishPage()->ViewBox()->isHidden(), c.format != CExportWizardWelcomeDlg::kKmz);
    EXPECT_EQ(wizard->TrackPage()->WayPointBox()->isHidden(), c.format != CExportWizardWelcomeDlg::kKml);
    ASSERT_TRUE(fs::is_regular_file(file));
    if (c.reader) {
      // gpsbabel reads the tracks (-t) and writes them as CSV to standard output, the "-" after
      // -F.
      const QString points = Output(QStringLiteral("gpsbabel"), {QStringLiteral("-t"), QStringLiteral("-i"), QLatin1String(c.reader),
                                                                 QStringLiteral("-f"), QString::fromStdString(file.string()),
                                                                 QStringLiteral("-o"), QStringLiteral("unicsv"), QStringLiteral("-F"), QStringLiteral("-")});
      // Two tracks of 20 points give 40 lines and a header line comes on top, so fewer than 40
      // line ends mean that points were lost.
      EXPECT_GE(points.count(QLatin1Char('\n')), 40) << points.toStdString();
    }
    if (c.format == CExportWizardWelcomeDlg::kKmz) {
      EXPECT_TRUE(Output(QStringLiteral("unzip"), {QStringLiteral("-t"), QString::fromStdString(file.string())})
                      .contains(QStringLiteral("No errors")));
      // The view box is left as the page set it, and Finish then passes the file to the open hook.
      // No other case presses Finish, so the list holds this one path.
      wizard->PressFinish();
      EXPECT_EQ(opened_, QStringList{QString::fromStdString(file.string())});
    }
    if (c.format == CExportWizardWelcomeDlg::kFullHtml) {
      // All files here share the stem "trip", so the folder's name does not tell the formats
      // apart; the full page runs first, which makes the folder its own.
      EXPECT_TRUE(fs::is_directory(tempPath() / "trip.files"));
      EXPECT_FALSE(wizard->PreviewPage()->Folder().isEmpty());
    }
  }
  // The list has grown by each case's request; the first entry belongs to the full page.
  EXPECT_EQ(filters_.front(), QStringLiteral("Html, Full files(*.htm; *.html)|*.htm; *.html|| / htm html"));
}

TEST_F(ExportWizardTest, CancellingTheFileEndsTheWizardAndTheTripFileEndsItAtOnce) {
  auto cancelled = Start(QString());
  // The empty answer arrives on the Next that leaves the track page; the wizard closes there and
  // Walk stops.
  Walk(*cancelled, CExportWizardWelcomeDlg::kGpx);
  EXPECT_FALSE(cancelled->isVisible());
  EXPECT_EQ(cancelled->result(), QDialog::Rejected);
  auto trip = Start(QString());
  trip->WelcomePage()->SetFormat(CExportWizardWelcomeDlg::kTripFile);
  trip->PressNext();
  // The trip file choice leaves the wizard on the first Next: its hook runs once and the run
  // counts as accepted, unlike the cancelled one above.
  EXPECT_EQ(tripFiles_, 1);
  EXPECT_FALSE(trip->isVisible());
  EXPECT_EQ(trip->result(), QDialog::Accepted);
}

// A full page asks only for its file (its maps need no key), and success is said once it is written.
TEST_F(ExportWizardTest, AFullPageAsksOnlyForItsFileAndSuccessIsSaidOnlyOnceTheFileIsWritten) {
  const fs::path file = tempPath() / "page.htm";
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "saved");
    QStringList steps;
    CExportWizard wizard(QStringLiteral("Welcome to Export Wizard..."));
    project_->GetLines(wizard.TrackList(), nullptr, true);
    wizard.SetHooks({[&](const QString&, const QString&) {
                       // The message is read at the moment the file is asked for. It must still be
                       // empty then, so the recorded step is "file: " with nothing after it; a
                       // success text set too early would show up here.
                       steps << QStringLiteral("file: ") + wizard.FinishPage()->Message()->text();
                       return cancel ? QString() : QString::fromStdString(file.string());
                     },
                     {}, {}});
    wizard.SetupSheet();
    wizard.show();
    Walk(wizard, CExportWizardWelcomeDlg::kFullHtml);
    if (cancel) {
      EXPECT_EQ(steps, QStringList{QStringLiteral("file: ")});
      EXPECT_FALSE(wizard.isVisible());
    } else {
      EXPECT_EQ(steps, QStringList{QStringLiteral("file: ")});
      EXPECT_EQ(wizard.FinishPage()->Message()->text(), QStringLiteral("The file is exported successfully!"));
      EXPECT_TRUE(fs::is_regular_file(file));
    }
    // The saved turn comes first, so its page is removed before the cancelled one. In the
    // cancelled turn there may be nothing to remove, which fs::remove reports by returning false
    // without an error.
    fs::remove(file);
  }
}

TEST_F(ExportWizardTest, AFailedExportIsSaidOnTheLastPageWithTheFileAndTheReason) {
  // The folder "missing" is never created, so opening the file for writing fails with ENOENT.
  const fs::path file = tempPath() / "missing" / "trip.gpx";
  auto wizard = Start(QString::fromStdString(file.string()));
  Walk(*wizard, CExportWizardWelcomeDlg::kGpx);
  // The reason is taken from strerror because its wording differs between platforms.
  EXPECT_EQ(wizard->FinishPage()->Message()->text().toStdString(),
            "Failed to write the file " + file.string() + ": " + std::strerror(ENOENT) + ".");
}

// A track file needs a ticked track: Next stays disabled on the track page until one is ticked.
TEST_F(ExportWizardTest, TheTrackPageOffersNextOnlyWithATrackTicked) {
  const fs::path file = tempPath() / "one.gpx";
  auto wizard = Start(QString::fromStdString(file.string()));
  wizard->WelcomePage()->SetFormat(CExportWizardWelcomeDlg::kGpx);
  wizard->PressNext();
  ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
  CSelTrackGridListWnd* grid = wizard->TrackPage()->Grid();
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_TRUE(wizard->NextButton()->isEnabled());
  // Unticking the header unticks both rows at once.
  grid->Model()->SetHeaderChecked(false);
  EXPECT_FALSE(wizard->NextButton()->isEnabled());
  EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kDisabledFinish);
  // PressNext is called directly, past the disabled button, so the wizard itself has to refuse the
  // step.
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), wizard->TrackPage());
  // The tick is set through the model's check state, the way a view does it; one row of the two is
  // enough to bring Next back.
  grid->Model()->setData(grid->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(wizard->NextButton()->isEnabled());
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), wizard->FinishPage());
  EXPECT_EQ(wizard->FinishPage()->Message()->text(), LangText(IDS_EXPORTED));
  EXPECT_TRUE(fs::is_regular_file(file));
}

// Photos alone make a KMZ file, so the track page lets it through untouched; with no photo chosen
// either, the last page says there is nothing to export and no file is asked for or written.
TEST_F(ExportWizardTest, AKmzRunWithNeitherTrackNorPhotoWritesNoFileAndSaysSo) {
  // The photo is what brings the photo page into the run; without it there would be no page on
  // which to clear the choice.
  ASSERT_NE(AddPhoto("a.jpg"), nullptr);
  const fs::path file = tempPath() / "none.kmz";
  auto wizard = Start(QString::fromStdString(file.string()));
  wizard->WelcomePage()->SetFormat(CExportWizardWelcomeDlg::kKmz);
  wizard->PressNext();
  wizard->TrackPage()->Grid()->Model()->SetHeaderChecked(false);
  // The same state blocks a GPX run, as the test above shows.
  EXPECT_TRUE(wizard->NextButton()->isEnabled());
  wizard->PressNext();
  ASSERT_EQ(wizard->currentPage(), wizard->PhotoPage());
  wizard->PhotoPage()->ClearButton()->click();
  wizard->PressNext();
  ASSERT_EQ(wizard->currentPage(), wizard->FinishPage());
  EXPECT_EQ(wizard->FinishPage()->Message()->text(), LangText(IDS_NOTHING_TO_EXPORT));
  // An empty filter list proves that the save hook was never called, so the choice is checked
  // before a file is asked for.
  EXPECT_TRUE(filters_.isEmpty());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ExportWizardTest, ThePhotoPageTicksSelectedItemsAndClearingLeavesNoneTicked) {
  ASSERT_NE(AddPhoto("a.jpg"), nullptr);
  ASSERT_NE(AddPhoto("b.jpg"), nullptr);
  // Stored before the wizard is built, so that the photo page can start from it; the edge read
  // below is this 320.
  CRegistrySetting::g_SetMaxKMZPhotoSize(320);
  auto wizard = Start(QString());
  wizard->WelcomePage()->SetFormat(CExportWizardWelcomeDlg::kKmz);
  wizard->PressNext();
  wizard->PressNext();
  CExportWizardSelPhotoDlg* page = wizard->PhotoPage();
  ASSERT_EQ(wizard->currentPage(), page);
  QListWidget* list = page->List();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(page->Counter()->text(), QStringLiteral("2 / 2 selected"));
  list->item(0)->setSelected(true);
  // Item 0 is selected, so taking its tick away does not last. Item 1 is not selected and loses
  // its tick, which takes the counter from 2 / 2 to 1 / 2.
  list->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  list->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(page->Counter()->text(), QStringLiteral("1 / 2 selected"));
  page->ClearButton()->click();
  EXPECT_EQ(page->Counter()->text(), QStringLiteral("0 / 2 selected"));
  EXPECT_EQ(page->GetMaxPhotoEdge(), 320);
  page->EdgeField()->setText(QStringLiteral("0"));
  // A typed 0 is returned as 0 and does not fall back to the stored 320.
  EXPECT_EQ(page->GetMaxPhotoEdge(), 0);
  page->SelectAllButton()->click();
  wizard->PressNext();
  std::vector<CPhoto*> chosen;
  // Both photos were ticked again by the select-all button after the clearing, hence 2.
  EXPECT_EQ(wizard->CollectPhotos(chosen), 2);
}

}  // namespace
