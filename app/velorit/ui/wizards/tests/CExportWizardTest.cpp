#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWindow>

#include <filesystem>

#include "velorit/ui/wizards/CExportWizard.h"
#include "velorit/ui/wizards/CExportWizardFinishDlg.h"
#include "velorit/ui/wizards/CExportWizardHtmlPreviewDlg.h"
#include "velorit/ui/wizards/CExportWizardWelcomeDlg.h"
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "velorit/ui/wizards/CWizardSelTrack.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "velorit/ui/wizards/ExportFileTypes.h"
#include "ModalWatch.h"
#include "RunProgram.h"
#include "ScopedEnv.h"
#include "vrkWayPointOps.h"
#include "Screenshots.h"

namespace {

namespace fs = std::filesystem;

struct WaitApp : testsupport::QtAppTest {
  using QtAppTest::waitFor;
};

class CExportWizardTest : public CommandsFixture {
 protected:
  CExportWizardTest() : tmp("TMPDIR", (tempPath() / "tmp").string()) {
    fs::create_directories(tempPath() / "tmp");
    fs::create_directories(tempPath() / "out");
    WorkspaceMgr::Instance().SetInstallDir(Wide(fs::path(SUITE_BIN_DIR) / "Velorit"), Wide(tempPath() / "data"));
  }

  // Runs the wizard from the welcome page to the finish page with every track checked; the file
  // dialog answers name (empty: cancelled).
  void RunTo(CExportWizard& wizard, int32_t type, const QString& name) {
    wizard.SetFileChooser([name](QWidget*, int32_t) { return name; });
    wizard.SetFileOpener([this](const QString& path) { opened.push_back(path); });
    wizard.resize(1280, 800);
    wizard.show();
    wizard.WelcomePage()->SetType(type);
    KeepScreenshot(wizard, "export-welcome.png");
    wizard.next();
    ASSERT_EQ(wizard.currentId(), CExportWizard::kTrackPage);
    wizard.TrackPage()->Grid()->model()->SetHeaderChecked(true);
    KeepScreenshot(wizard, type == kExportKml ? "export-tracks-kml.png" : "export-tracks.png");
    wizard.next();
    if (IsHtmlExport(type)) {
      ASSERT_EQ(wizard.currentId(), CExportWizard::kPreviewPage);
      KeepScreenshot(wizard, "export-preview.png");
      wizard.next();
    }
    KeepScreenshot(wizard, type == kExportKmz ? "export-finish-kmz.png" : "export-finish.png");
  }

  // Shows the wizard and takes it with every track checked to the preview page of a page type.
  static void ToPreview(CExportWizard& wizard, int32_t type) {
    wizard.show();
    wizard.WelcomePage()->SetType(type);
    wizard.next();
    wizard.TrackPage()->Grid()->model()->SetHeaderChecked(true);
    wizard.next();
    ASSERT_EQ(wizard.currentId(), CExportWizard::kPreviewPage);
  }

  QString Out(const char* name) const { return QString::fromStdString((tempPath() / "out" / name).string()); }

  static int Validate(const char* schema, const QString& file) {
    return platform::runProgram({"xmllint", "--noout", "--nonet", "--schema",
                                 (fs::path(SUITE_SCHEMA_DIR) / schema).string(), file.toStdString()},
                                std::string());
  }

  testsupport::ScopedEnv tmp;
  std::vector<QString> opened;
};

TEST_F(CExportWizardTest, EveryTypeWritesItsFile) {
  CSportTrack* morning = MakeActivity(u"Morning", 5);
  CSportTrack* evening = MakeActivity(u"Evening", 4);
  ASSERT_TRUE(morning && evening);
  struct Case {
    int32_t type;
    const char* name;
    const char* schema;
  };
  const Case cases[] = {
      {kExportFullHtml, "page.htm", nullptr}, {kExportSingleHtml, "page.mht", nullptr},
      {kExportKmz, "tracks.kmz", nullptr},    {kExportGpx, "tracks.gpx", "gpx11-garmin.xsd"},
      {kExportNmea, "tracks.nmea", nullptr},  {kExportKml, "tracks.kml", "ogckml22.xsd"},
      {kExportCsv, "tracks.csv", nullptr},
  };
  for (const Case& c : cases) {
    CExportWizard wizard;
    wizard.GetTrackList() = {morning, evening};
    RunTo(wizard, c.type, Out(c.name));
    ASSERT_EQ(wizard.currentId(), CExportWizard::kFinishPage) << c.name;
    EXPECT_TRUE(QFileInfo::exists(Out(c.name))) << c.name;
    EXPECT_EQ(wizard.FinishPage()->Message()->text(), "The file is exported successfully!") << c.name;
    EXPECT_EQ(wizard.FinishPage()->ViewBox()->isVisibleTo(wizard.FinishPage()), c.type == kExportKmz) << c.name;
    if (c.schema) {
      EXPECT_EQ(Validate(c.schema, Out(c.name)), 0) << c.name;
    }
    if (c.type == kExportKmz) {
      EXPECT_EQ(wizard.OutputPath(), Out(c.name));
      EXPECT_TRUE(wizard.FinishPage()->ViewInEarth());
      // The first entry, track.kml, is stored (flags and method 0 in its local header, no data
      // descriptor), and it unpacks with its CRC checked.
      QFile kmz(Out(c.name));
      ASSERT_TRUE(kmz.open(QIODevice::ReadOnly));
      const QByteArray head = kmz.read(30);
      ASSERT_EQ(head.size(), 30);
      const auto word = [&head](int at) {
        return static_cast<uint8_t>(head[at]) | static_cast<uint8_t>(head[at + 1]) << 8;
      };
      EXPECT_EQ(word(6), 0) << "flags";
      EXPECT_EQ(word(8), 0) << "method";
      EXPECT_EQ(head.mid(18, 4), head.mid(22, 4)) << "the compressed size is the size";
      EXPECT_NE(head.mid(14, 4), QByteArray(4, '\0')) << "the CRC is in the local header";
      EXPECT_EQ(platform::runProgram({"unzip", "-tq", Out(c.name).toStdString()}, std::string()), 0);
    }
    wizard.accept();
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Out("tracks.kmz"));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The readable activities are written and the unreadable are named with why; with none readable
// nothing is written.
TEST_F(CExportWizardTest, TheReadableActivitiesAreExportedAndTheUnreadableNamed) {
  CSportTrack* morning = MakeActivity(u"Morning", 5);
  CSportTrack* empty = MakeActivity(u"Emptied", 4);
  ASSERT_TRUE(morning && empty);
  for (vrkWayPoint_C* point : Points(empty->GetLine())) ASSERT_TRUE(RemoveWayPoint(point));
  struct Case {
    int32_t type;
    const char* file;
    std::vector<CSportTrack*> tracks;
    const char* finish;
    const char* told;
  };
  const Case cases[] = {
      {kExportGpx, "two.gpx", {morning, empty}, "The file is exported successfully!", "so they were left out"},
      {kExportKmz, "two.kmz", {morning, empty}, "The file is exported successfully!", "so they were left out"},
      {kExportGpx, "none.gpx", {empty}, "Failed to export track(s)!", "so nothing was exported"},
  };
  for (const Case& c : cases) {
    messages.clear();
    CExportWizard wizard;
    wizard.GetTrackList() = c.tracks;
    const QString file = Out(c.file);
    RunTo(wizard, c.type, file);
    ASSERT_EQ(wizard.currentId(), CExportWizard::kFinishPage) << c.file;
    EXPECT_EQ(wizard.FinishPage()->Message()->text(), c.finish) << c.file;
    EXPECT_EQ(QFileInfo::exists(file), c.tracks.size() > 1) << c.file;
    ASSERT_EQ(messages.size(), 1u) << c.file;
    EXPECT_NE(messages[0].find(c.told), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Emptied: its track holds no points"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("Morning"), std::string::npos) << messages[0];
    if (c.type == kExportGpx && c.tracks.size() > 1) {
      QFile gpx(file);
      ASSERT_TRUE(gpx.open(QIODevice::ReadOnly));
      const QByteArray text = gpx.readAll();
      EXPECT_TRUE(text.contains("Morning")) << c.file;
      EXPECT_FALSE(text.contains("Emptied")) << c.file;
    }
    wizard.accept();
  }
}

// With no activity ticked the track page offers no Next: an export of nothing would write an
// empty file and call it a success.
TEST_F(CExportWizardTest, NothingTickedOffersNoNext) {
  CSportTrack* morning = MakeActivity(u"Morning", 5);
  ASSERT_NE(morning, nullptr);
  CExportWizard wizard;
  wizard.GetTrackList() = {morning};
  wizard.SetFileChooser([this](QWidget*, int32_t) { return Out("nothing.gpx"); });
  wizard.show();
  wizard.WelcomePage()->SetType(kExportGpx);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CExportWizard::kTrackPage);
  CheckRowsModel* rows = wizard.TrackPage()->Grid()->model();
  const struct {
    bool checked;
    bool next;
  } steps[] = {{false, false}, {true, true}, {false, false}};
  for (const auto& step : steps) {
    rows->SetHeaderChecked(step.checked);
    EXPECT_EQ(wizard.button(QWizard::CommitButton)->isEnabled(), step.next) << step.checked;
  }
  wizard.button(QWizard::CommitButton)->click();
  EXPECT_EQ(wizard.currentId(), CExportWizard::kTrackPage);
  EXPECT_FALSE(QFileInfo::exists(Out("nothing.gpx")));
}

TEST_F(CExportWizardTest, TheExtensionIsTheTypesWhateverTheNameEndsWith) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  ASSERT_NE(ride, nullptr);
  CExportWizard wizard;
  wizard.GetTrackList() = {ride};
  RunTo(wizard, kExportFullHtml, Out("page.html"));
  EXPECT_TRUE(QFileInfo::exists(Out("page.html")));
  EXPECT_TRUE(fs::exists(tempPath() / "out" / "page.files" / "web"));
  EXPECT_NE(journal.Lines().back().find("\"ext\" : \"htm\""), std::string::npos) << journal.Lines().back();
}

// The finish page runs the export while the wizard enters it, when QWizard has its updates off:
// the file dialog is asked with the wizard drawn, so where it closes the wizard is drawn again, not
// left with its picture. No map key is asked: the page needs none.
TEST_F(CExportWizardTest, TheWizardIsDrawnWhileTheExportAsksItsDialogs) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  ASSERT_NE(ride, nullptr);
  CExportWizard wizard;
  wizard.GetTrackList() = {ride};
  ASSERT_NO_FATAL_FAILURE(ToPreview(wizard, kExportFullHtml));
  std::vector<bool> drawn;
  wizard.SetFileChooser([&](QWidget* owner, int32_t) {
    drawn.push_back(owner->updatesEnabled());
    return Out("drawn.htm");
  });
  testsupport::ModalWatch other;
  bool asked = false;
  other.OnNextModal([&asked](QWidget* modal) {
    asked = true;
    modal->close();
  });
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CExportWizard::kFinishPage);
  EXPECT_EQ(drawn, std::vector<bool>({true}));
  EXPECT_FALSE(asked) << "no window besides the file dialog, which the test answers";
  // Once the file is written there is nothing to cancel.
  EXPECT_FALSE(wizard.button(QWizard::CancelButton)->isVisible());
  EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isVisible());
  EXPECT_TRUE(wizard.updatesEnabled());
  EXPECT_EQ(wizard.FinishPage()->Message()->text(), "The file is exported successfully!");
}

// The first view's bounds the page file holds: minLon, minLat, maxLat, maxLon.
std::vector<double> PageBounds(const QString& page) {
  QFile file(page);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString all = QString::fromUtf8(file.readAll());
  // The page's scripts come first; the option object is the one assigned a literal.
  const qsizetype options = all.indexOf(QRegularExpression(QStringLiteral("gvoInitOption\\s*=\\s*\\{")));
  if (options < 0) return {};
  const QString text = all.mid(options);
  std::vector<double> bounds;
  for (const char* key : {"minLon", "minLat", "maxLat", "maxLon"}) {
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("['\"]?%1['\"]?\\s*:\\s*(-?[0-9.]+)").arg(QLatin1String(key))).match(text);
    if (!found.hasMatch()) return {};
    bounds.push_back(found.captured(1).toDouble());
  }
  return bounds;
}

TEST_F(CExportWizardTest, TheHtmlPageAndItsPreviewOpenOnTheExportedTrack) {
  CSportTrack* shortRide = MakeActivity(u"Short", 10);
  CSportTrack* longRide = MakeActivity(u"Long", 80);
  ASSERT_TRUE(shortRide && longRide);
  // The short ride's points lie from 8.00 to 8.09 east and 47.000 to 47.002 north.
  const std::vector<double> expected = {8.0, 47.0, 47.002, 8.09};
  for (const int32_t type : {kExportFullHtml, kExportSingleHtml}) {
    CExportWizard wizard;
    wizard.GetTrackList() = {shortRide};
    RunTo(wizard, type, Out(type == kExportFullHtml ? "short.htm" : "short.mht"));
    ASSERT_EQ(wizard.PreviewFolders().size(), 1u);
    // The preview is the single-file page an MHT file packs; the full page is written as it is.
    QStringList pages = {QDir(wizard.PreviewFolders().front()).filePath(QStringLiteral("preview.htm"))};
    if (type == kExportFullHtml) pages << wizard.OutputPath();
    for (const QString& page : pages) {
      const std::vector<double> bounds = PageBounds(page);
      ASSERT_EQ(bounds.size(), 4u) << page.toStdString();
      for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(bounds[i], expected[i], 1e-6) << page.toStdString() << " " << i;
    }
    wizard.accept();
  }
}

// The preview's page view makes Qt create the wizard's window anew once it draws; the wizard's
// place counts as set from its showing on, so the new window is made where the wizard was, not
// placed afresh.
TEST_F(CExportWizardTest, TheWizardKeepsItsPlaceWhenThePreviewShows) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  ASSERT_NE(ride, nullptr);
  CExportWizard wizard;
  wizard.GetTrackList() = {ride};
  wizard.show();
  EXPECT_TRUE(WaitApp::waitFor([&] { return wizard.windowHandle() && wizard.windowHandle()->isExposed(); }));
  const QPoint place = wizard.pos();
  ASSERT_NO_FATAL_FAILURE(ToPreview(wizard, kExportSingleHtml));
  EXPECT_TRUE(wizard.testAttribute(Qt::WA_Moved));
  EXPECT_EQ(wizard.pos(), place);
}

TEST_F(CExportWizardTest, PreviewsArePrivateAndGoWhenTheWizardCloses) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  ASSERT_NE(ride, nullptr);
  {
    CExportWizard wizard;
    wizard.GetTrackList() = {ride};
    wizard.SetFileChooser([](QWidget*, int32_t) { return QString(); });
    wizard.show();
    wizard.WelcomePage()->SetType(kExportSingleHtml);
    wizard.next();
    wizard.TrackPage()->Grid()->model()->SetHeaderChecked(true);
    ASSERT_EQ(wizard.TrackPage()->CheckedTracks().size(), 1u);
    wizard.next();
    wizard.back();
    ASSERT_EQ(wizard.currentId(), CExportWizard::kTrackPage);
    EXPECT_TRUE(wizard.TrackPage()->CheckedTracks().empty()) << "every row starts unchecked again";
    wizard.TrackPage()->Grid()->model()->SetHeaderChecked(true);
    wizard.next();
    ASSERT_EQ(wizard.PreviewFolders().size(), 2u);
    for (const QString& folder : wizard.PreviewFolders()) {
      const fs::perms perms = fs::status(folder.toStdString()).permissions();
      EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all) << folder.toStdString();
      EXPECT_TRUE(fs::exists(fs::path(folder.toStdString()) / "preview.htm"));
    }
    // The file dialog is cancelled: the wizard ends without a file.
    wizard.next();
    EXPECT_TRUE(WaitApp::waitFor([&] { return !wizard.isVisible(); }));
    EXPECT_TRUE(wizard.OutputPath().isEmpty());
  }
  EXPECT_TRUE(fs::is_empty(tempPath() / "tmp"));
}

}  // namespace
