#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QWebEngineView>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "wayfarn/ui/destinations/CDestinationProgDlg.h"
#include "wayfarn/ui/trip/CExportHtmlDlg.h"
#include "wayfarn/ui/trip/CExportWizard.h"
#include "wayfarn/ui/trip/CExportWizardFinishDlg.h"
#include "wayfarn/ui/trip/CExportWizardWelcomeDlg.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "wayfarn/ui/maps/CPlacemarkPropDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "wayfarn/DestinationItem.h"
#include "wayfarn/DestinationMgr.h"
#include "wayfarn/ui/shell/tests/FrameAnswers.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "wayfarn/tests/IconPoolFiles.h"
#include "wayfarn/ui/shell/tests/PassTrack.h"
#include "TestHttpServer.h"
#include "wayfarn/commands/TripPageExport.h"
#include "wayfarn/ui/trip/TripPagePreview.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "utProgramHubs.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

// The system's text for a file that cannot be opened for writing; empty when it can.
std::string OpenForWritingError(const fs::path& file) {
  errno = 0;
  std::FILE* probe = std::fopen(file.c_str(), "ab");
  if (probe == nullptr) return std::strerror(errno);
  std::fclose(probe);
  fs::remove(file);
  return {};
}

int PointCount(const vrkLine_C* line) {
  int count = 0;
  vrkLine::VisitWayPoints(line, [&count](vrkWayPoint_C*) { ++count; });
  return count;
}

// The frame over an open trip "Alps" with one track, the program's page files and its trip page
// writer; every window answered as the user answers it.
class FrameEditsAndExportsTest : public FramePhotosFixture {
 protected:
  FrameEditsAndExportsTest() {
    const fs::path built = fs::path(SUITE_BIN_DIR) / "Wayfarn";
    fs::create_directory_symlink(built / "web", tempPath() / "program" / "web");
    fs::copy_file(built / "kestav_logo.png", tempPath() / "program" / "kestav_logo.png");
  }
  void SetUp() override {
    FramePhotosFixture::SetUp();
    trackCmdObj_C::Instance().RegisterCommands();
    prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
    line_ = AddPassTrack(&points_);
    ASSERT_NE(line_, nullptr);
  }
  void TearDown() override {
    FramePhotosFixture::TearDown();
    prjCmdObj_C::Instance().SetPageWriter(nullptr);
  }

  vrkLine_C* line_ = nullptr;
  std::vector<vrkWayPoint_C*> points_;
  FrameAnswers answers_;
};

// File > Export Wizard: the file is asked for (and no map key: the page needs none), and the last
// page says the file was exported only once it is written; a file that cannot be written is named
// with the reason.
TEST_F(FrameEditsAndExportsTest, TheExportWizardAsksTheFileFirstAndTellsTheOutcomeOnceItIsKnown) {
  struct Case {
    const char* name;
    int format;
    std::string typed;  // in the save dialog, which shows the test's folder
    fs::path file;      // what the export writes, or cannot
    std::vector<std::string> steps;
    bool trackBox;  // the track export's own message box tells the failure too
    fs::path named = {};  // what the failure names when it is not the file
  };
  // A folder that refuses writes is typed with the name; the dialog completes it from /sys, whose
  // top holds no files the dialog would read, unlike /proc's.
  const Case cases[] = {
      {"full page",
       CExportWizardWelcomeDlg::kFullHtml,
       "page.htm",
       tempPath() / "page.htm",
       {"file"},
       false},
      {"archived page, quoted name",
       CExportWizardWelcomeDlg::kMht,
       "\"q.mht\"",
       tempPath() / "\"q.mht\".mht",
       {"file"},
       false},
      {"full page into /sys",
       CExportWizardWelcomeDlg::kFullHtml,
       "/sys/page.htm",
       "/sys/page.htm",
       {"file"},
       false,
       "/sys/page.files"},
      {"GPX into /sys", CExportWizardWelcomeDlg::kGpx, "/sys/tracks.gpx", "/sys/tracks.gpx", {"file"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path& file = c.file;
    const std::string cannot = OpenForWritingError(file);
    ASSERT_EQ(cannot.empty(), file.parent_path() == tempPath()) << cannot;
    answers_.Clear();
    std::vector<std::string> steps;
    CExportWizard* running = nullptr;
    std::string outcome;
    answers_.On<CExportWizard>([&](CExportWizard* wizard) {
      running = wizard;
      wizard->WelcomePage()->SetFormat(c.format);
      for (int step = 0; step < 6 && wizard->isVisible() && wizard->NextButton()->isEnabled(); ++step)
        wizard->PressNext();
      outcome = wizard->FinishPage()->Message()->text().toStdString();
      if (wizard->isVisible()) wizard->PressFinish();
    });
    answers_.On<QFileDialog>([&](QFileDialog* dialog) {
      steps.push_back(running && running->FinishPage()->Message()->text().isEmpty() ? "file" : "file after an outcome");
      TypeFileName(dialog, tempPath(), QString::fromStdString(c.typed));
    });
    Trigger(33037);
    EXPECT_EQ(steps, c.steps);
    // The full page fails at its resource folder, which comes first.
    std::error_code folderError;
    if (!c.named.empty()) fs::create_directory(c.named, folderError);
    const std::string failure =
        c.named.empty() ? "Failed to write the file " + file.string() + ": " + cannot + "."
                        : "Failed to write the file " + c.named.string() + ": " + folderError.message() + ".";
    if (cannot.empty()) {
      EXPECT_EQ(outcome, "The file is exported successfully!");
      EXPECT_TRUE(fs::is_regular_file(file));
      EXPECT_FALSE(fs::exists(fs::path(QDir::currentPath().toStdString()) / "q.mht")) << "nothing in the current folder";
    } else {
      EXPECT_EQ(outcome, failure);
      EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(answers_.messages,
              c.trackBox ? std::vector<std::string>{"Failed to export track(s)!\n" + failure} : std::vector<std::string>{});
  }
}

// File > Export as KMZ and Export Track(s) into a folder that refuses writes: the message names
// the file and the reason.
TEST_F(FrameEditsAndExportsTest, FileMenuExportsThatCannotWriteNameTheFileAndTheReason) {
  struct Case {
    int command;
    const char* file;
    const char* first;  // the line before the file's, if any
  };
  const Case cases[] = {{32971, "trip.kmz", nullptr}, {33014, "tracks.gpx", "Failed to export track(s)!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = fs::path("/sys") / c.file;
    const std::string cannot = OpenForWritingError(file);
    ASSERT_FALSE(cannot.empty());
    answers_.Clear();
    answers_.On<QFileDialog>([&](QFileDialog* dialog) { TypeFileName(dialog, tempPath(), QString::fromStdString(file.string())); });
    answers_.On<CSelectTrackDlg>([](CSelectTrackDlg* dialog) { dialog->OkButton()->click(); });
    Trigger(c.command);
    const std::string failure = "Failed to write the file " + file.string() + ": " + cannot + ".";
    EXPECT_EQ(answers_.messages, std::vector<std::string>{c.first ? std::string(c.first) + "\n" + failure : failure});
    EXPECT_FALSE(fs::exists(file));
  }
}

// File > Export as HTML: the dialog previews the trip, and Save asks for the file (no map key: the
// page needs none) and writes the page with its folder beside the file; a folder that refuses
// writes is named with the reason and the dialog stays.
TEST_F(FrameEditsAndExportsTest, FileMenuExportAsHtmlWritesTheTripsPage) {
  std::error_code refused;
  fs::create_directory("/sys/trip.files", refused);
  ASSERT_TRUE(refused);
  const struct {
    const char* typed;
    std::vector<std::string> messages;
  } cases[] = {{"trip.html", {}},
               {"/sys/trip.html", {"Failed to write the file /sys/trip.files: " + refused.message() + "."}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    answers_.Clear();
    bool stayed = false;
    answers_.On<CExportHtmlDlg>([&stayed](CExportHtmlDlg* dialog) {
      EXPECT_FALSE(dialog->Preview()->PagePath().isEmpty());
      dialog->Buttons()->button(QDialogButtonBox::Save)->click();
      stayed = dialog->isVisible();
      if (stayed) dialog->reject();
    });
    answers_.On<QFileDialog>(
        [&](QFileDialog* dialog) { TypeFileName(dialog, tempPath(), QString::fromUtf8(c.typed)); });
    Trigger(33031);
    EXPECT_EQ(answers_.messages, c.messages);
    EXPECT_EQ(stayed, !c.messages.empty());
  }
  EXPECT_TRUE(fs::is_regular_file(tempPath() / "trip.html"));
  EXPECT_TRUE(fs::is_directory(tempPath() / "trip.files"));
}

// The placemark and destination dialogs, opened from the Track menu or the map page, have an icon
// button that opens the icon picker; the icon picked there is the one stored with OK.
TEST_F(FrameEditsAndExportsTest, ThePlacemarkAndDestinationDialogsStoreTheIconPickedInThePicker) {
  ASSERT_TRUE(MakeIconPool(tempPath(), {"castle.png", "museum.png"}));
  vrkProject_C* project = workspace().GetActiveProject();
  vrkPOI_C* placemark = CreatePOI(project, u"Hut", workspace().GetPlaceMarkType(), duPoint_C(0, 0),
                                  duCoordinate_C(8.01, 46.01, 0.0), nullptr, 0);
  ASSERT_NE(placemark, nullptr);
  DestinationMgr& destinations = DestinationMgr::Instance();
  DestinationItem* tower = destinations.AddDestination(u"Tower", destinations.GetCategoryName(0), utWString_C(), 0,
                                                       utWString_C(), utWString_C(), 46.02, 8.02);
  ASSERT_NE(tower, nullptr);
  auto* page = qobject_cast<QWebEngineView*>(frame_->MapView());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitFor([&] { return page->url().isLocalFile(); }, 20000)) << "the map page shows the trip";
  const auto pageCommand = [this](const QString& text) {
    int32_t handled = 0;
    EXPECT_TRUE(frame_->GoogleMap()->OnPageCommand(text, &handled)) << text.toStdString();
  };
  struct Case {
    const char* name;
    vrkPOI_C* poi;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"placemark, Track > Properties", placemark,
       [&] {
         ASSERT_TRUE(frame_->AreaMap()->SelectObject(placemark, {}, false));
         Trigger(32982);
       }},
      {"placemark, map page", placemark, [&] { pageCommand(QStringLiteral("cmd:POIProperyEdit:%1").arg(placemark->id)); }},
      {"destination, map page", tower->GetPOI(),
       [&] { pageCommand(QStringLiteral("cmd:DestProperyEdit:%1").arg(tower->GetPOI()->id)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.Clear();
    const QString before = IconPickButton::IconOf(c.poi);
    const QString pick = before == QStringLiteral("museum.png") ? QStringLiteral("castle.png") : QStringLiteral("museum.png");
    QString offered;
    QString shown;
    int dialogs = 0;
    answers_.On<CIconSelectorDlg>([&](CIconSelectorDlg* picker) {
      for (int row = 0; row < picker->List()->count(); ++row) {
        offered += picker->List()->item(row)->text() + u' ';
        picker->List()->item(row)->setSelected(picker->List()->item(row)->text() == pick);
      }
      picker->accept();
    });
    const auto edit = [&](QDialog* dialog) {
      ++dialogs;
      auto* button = dialog->findChild<IconPickButton*>();
      if (!button) {
        ADD_FAILURE() << "the dialog has no icon button";
        dialog->reject();
        return;
      }
      button->click();
      shown = button->IconName();
      dialog->accept();
    };
    answers_.On<CPlacemarkPropDlg>(edit);
    answers_.On<CDestinationProgDlg>(edit);
    c.open();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered, QStringLiteral("castle.png museum.png "));
    EXPECT_EQ(shown, pick);
    EXPECT_EQ(IconPickButton::IconOf(c.poi), pick) << "OK stores the picked icon";
    EXPECT_TRUE(answers_.messages.empty());
  }
}

// Records the override cursor at each project hub broadcast: what an undo or redo step shows
// while it runs.
class CursorAtBroadcasts {
 public:
  CursorAtBroadcasts() { m_id = GetPrjMsgHub().Register(&Record, this); }
  ~CursorAtBroadcasts() { GetPrjMsgHub().Unregister(m_id); }
  CursorAtBroadcasts(const CursorAtBroadcasts&) = delete;
  CursorAtBroadcasts& operator=(const CursorAtBroadcasts&) = delete;

  // The shape of each broadcast's override cursor, -1 without one.
  std::vector<int> shapes;

 private:
  static int32_t Record(int32_t, int32_t, utHubParam_C, void* user) {
    const QCursor* cursor = QApplication::overrideCursor();
    static_cast<CursorAtBroadcasts*>(user)->shapes.push_back(cursor ? cursor->shape() : -1);
    return 0;
  }
  int32_t m_id = 0;
};

// The Map Editor (the map page's command): a point removed with its Remove button is undone and
// redone with its Undo and Redo buttons, each under the wait cursor, which goes once it is done.
TEST_F(FrameEditsAndExportsTest, UndoAndRedoInTheMapEditorRunUnderTheWaitCursor) {
  struct Step {
    const char* name;
    int button;
    int points;  // the track's points after the step
  };
  const Step steps[] = {{"undo", CMainAreaMapWnd::kUndoButton, 5}, {"redo", CMainAreaMapWnd::kRedoButton, 4}};
  std::vector<std::vector<int>> shapes;
  std::vector<bool> restored;
  std::vector<int> points;
  bool removed = false;
  const auto edit = [&](CMainAreaMapWnd* map) {
    ASSERT_TRUE(map->SelectObject(points_[2], {}, false));
    map->SetConfirm([](const QString&) { return true; });  // the user answers Yes
    QToolButton* remove = map->Button(CMainAreaMapWnd::kRemoveButton);
    // The buttons follow the selection on the window's timer.
    ASSERT_TRUE(waitFor([&] { return remove->isEnabled(); }));
    remove->click();
    removed = PointCount(line_) == 4;
    for (const Step& step : steps) {
      ASSERT_EQ(QApplication::overrideCursor(), nullptr) << step.name;
      QToolButton* button = map->Button(step.button);
      ASSERT_TRUE(waitFor([&] { return button->isEnabled(); })) << step.name;
      CursorAtBroadcasts cursor;
      button->click();
      shapes.push_back(cursor.shapes);
      restored.push_back(QApplication::overrideCursor() == nullptr);
      points.push_back(PointCount(line_));
    }
  };
  answers_.On<CMapEditorDlg>([&](CMapEditorDlg* editor) {
    edit(editor->MapWindow());
    editor->CloseButton()->click();
  });
  ASSERT_TRUE(CGoogleMapView::Hosts().openMapEditor);
  CGoogleMapView::Hosts().openMapEditor();
  ASSERT_TRUE(removed);
  ASSERT_EQ(shapes.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    ASSERT_FALSE(shapes[i].empty()) << "the step tells the hub";
    for (int shape : shapes[i]) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_TRUE(restored[i]) << "the cursor is restored after the step";
    EXPECT_EQ(points[i], steps[i].points);
  }
}

// The File menu's save dialogs take the typed name as typed, in the folder the dialog shows, with
// the chosen filter's extension added when the name has none of the dialog's.
TEST_F(FrameEditsAndExportsTest, TypedFileNamesAreUsedAsTypedInTheChosenFolder) {
  struct Case {
    const char* name;
    int command;
    const char* typed;
    const char* written;
  };
  const Case cases[] = {
      {"Export as KMZ, no extension", 32971, "trip", "trip.kmz"},
      {"Export as KMZ, quoted", 32971, "\"q.kmz\"", "\"q.kmz\".kmz"},
      {"Export Track(s), no extension", 33014, "tracks", "tracks.gpx"},
      {"Save As, quoted", 57604, "\"my trip\"", "\"my trip\".oxm"},
  };
  const fs::path folder = tempPath() / "chosen";
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.Clear();
    int fileDialogs = 0;
    answers_.On<QFileDialog>([&](QFileDialog* dialog) {
      ++fileDialogs;
      TypeFileName(dialog, folder, QString::fromUtf8(c.typed));
    });
    answers_.On<CSelectTrackDlg>([](CSelectTrackDlg* dialog) { dialog->OkButton()->click(); });
    Trigger(c.command);
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(fs::is_regular_file(folder / c.written));
    EXPECT_GT(fs::is_regular_file(folder / c.written) ? fs::file_size(folder / c.written) : 0u, 0u);
    EXPECT_TRUE(answers_.messages.empty()) << answers_.messages.front();
    EXPECT_TRUE(asked_.empty()) << asked_.front();
  }
  const fs::path current = QDir::currentPath().toStdString();
  for (const char* stray : {"q.kmz", "my trip", "my trip.oxm"}) EXPECT_FALSE(fs::exists(current / stray)) << stray;
}

// Upload Photos to locr without a service to reach says what failed, with or without a stored
// account (then the account dialog checks the account first).
TEST_F(FrameEditsAndExportsTest, LocrWithoutAServiceSaysWhatFailed) {
  // A photo added as the user adds one: File > Add Media Files > From Files.
  const fs::path photo = tempPath() / "shot.jpg";
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(photo.string()), "JPEG"));
  openAnswer_ = {QString::fromStdString(photo.string())};
  Trigger(kCmdAddFromFiles);
  ASSERT_EQ(Photos().size(), 1u);
  struct Case {
    const char* name;
    const char* address;
    bool accountStored;
    std::string said;
  };
  const std::string unset =
      "The locr service address is not set: enter it as the text value LocrApiAddress of the options key.";
  const Case cases[] = {
      {"no address, account stored", "", true, unset},
      {"no address, no account", "", false, unset},
      // No signature: the account check says "ERROR", the upload's failed check "INVALID ACCOUNT".
      {"service unreachable, account stored", "https://127.0.0.1:1", true, "INVALID ACCOUNT"},
      {"service unreachable, no account", "https://127.0.0.1:1", false, "ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.Clear();
    testsupport::WriteOptionsSetting(u"LocrApiAddress", c.address);
    if (c.accountStored) {
      CRegistrySetting::g_SetLocrAccounts({{u"joe", u"pw"}}, utWString_C(u"joe"));
    } else {
      CRegistrySetting::g_SetLocrAccounts({}, utWString_C());
    }
    answers_.On<CLocrAuthDlg>([](CLocrAuthDlg* dialog) {
      dialog->NameEdit()->setText(QStringLiteral("joe"));
      dialog->PasswordEdit()->setText(QStringLiteral("pw"));
      dialog->OkButton()->click();
      // The refused check keeps the dialog open; the user gives up.
      if (dialog->isVisible()) dialog->reject();
    });
    answers_.On<CUploadLocrWizard>([](CUploadLocrWizard* wizard) {
      if (!waitFor([&] { return wizard->NextButton()->isEnabled(); })) {
        ADD_FAILURE() << "the wizard's first page never lets the user on";
        wizard->reject();
        return;
      }
      wizard->PressNext();
      wizard->PressNext();
      wizard->PressFinish();
      if (wizard->isVisible()) wizard->reject();
    });
    Trigger(33039);
    EXPECT_EQ(answers_.messages, std::vector<std::string>{c.said});
  }
}

}  // namespace
