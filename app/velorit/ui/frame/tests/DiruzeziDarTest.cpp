#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "velorit/ui/frame/CMainFrame.h"
#include "CPDlg.h"
#include "CPDlgThread.h"
#include "velorit/CRegistrySetting.h"
#include "CSettingKey.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "CXDialogTemplate.h"
#include "CloseAsUser.h"
#include "velorit/ui/frame/DiruzeziDar.h"
#include "FolderUtils.h"
#include "velorit/ui/frame/tests/FrameFixture.h"
#include "QuitOnSignal.h"
#include "ScopedEnv.h"
#include "Screenshots.h"
#include "velorit/SportAttributes.h"
#include "velorit/SportSaveFailure.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "vrkLineOps.h"

namespace {

class DiruzeziDarTest : public FrameFixture {
 protected:
  DiruzeziDarTest() : m_data("XDG_DATA_HOME", (tempPath() / "share").string()) {
    SetTraceSink([this](const QString& line) { m_trace.append(line); });
    CRegistrySetting::g_SetWorkspaceLocation(Wide(tempPath() / "ws"));
    m_firstUser.name = utWString_C(u"Cleo");
    m_firstUser.birthDate = CSportDate(1990, 4, 2);
    m_firstUser.heightCm = 170;
    m_firstUser.weightKg = 60;
  }
  ~DiruzeziDarTest() override {
    DiruzeziDar::SetFirstUserDialog({});
    CMainFrame::SetImportWizard({});
    SetTraceSink({});
  }

  // Runs the start-up with the arguments after the program's name.
  // The program starts on a workspace of its own, without users: the first user comes from the
  // dialog after the message.
  bool Start(std::vector<std::string> args) {
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
    // The program's data folder, which the trace log makes in a real run.
    std::filesystem::create_directories(tempPath() / "share" / "Velorit");
    CRegistrySetting::g_SetWorkspaceLocation(Wide(tempPath() / "ws2"));
    DiruzeziDar::SetFirstUserDialog([this](QWidget*) {
      if (m_onFirstUser) m_onFirstUser();
      return m_firstUser;
    });
    ModalAnswerer ok([this](QWidget* box) {
      for (const QLabel* label : box->findChildren<QLabel*>()) m_boxTexts.append(label->text());
      box->close();
    });
    m_args = {"Velorit"};
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& arg : m_args) m_argv.push_back(arg.data());
    m_app = std::make_unique<DiruzeziDar>(static_cast<int>(m_argv.size()), m_argv.data());
    return m_app->InitInstance();
  }

  // The trace lines written so far.
  QStringList TraceLines() const { return m_trace; }

  // The program started, its event loop ended by a termination signal or by File > Exit, and the
  // exit steps run with the save of the database failing: the boxes shown, what went to standard
  // error and the exit code.
  struct ExitAfterAFailedSave {
    int boxes;
    std::string told;
    int code;
  };
  ExitAfterAFailedSave EndWithAFailedSave(bool signal) {
    EXPECT_TRUE(Start({}));
    const WorkspaceMgr& manager = WorkspaceMgr::Instance();
    // A folder where the stored database goes makes its save fail.
    const std::filesystem::path stored =
        std::filesystem::path(
            CombinePath(manager.GetWorkspaceFolder(), manager.GetProjectName(), true).GetStr()) /
        "oxuser.poi";
    std::filesystem::remove(stored);
    std::filesystem::create_directories(stored / "in the way");
    platform::QuitOnSignal quitOnSignal;
    QTimer::singleShot(0, [signal] {
      if (signal)
        std::raise(SIGTERM);
      else
        QCoreApplication::exit(0);
    });
    const int loopResult = QApplication::exec();
    ExitAfterAFailedSave exit{};
    ModalAnswerer answer([&exit](QWidget* box) {
      // A save slowed past the progress window's delay (a loaded machine) shows that window, which
      // is no message box.
      if (!qobject_cast<CXDialogTemplate*>(box)) return;
      ++exit.boxes;
      box->close();
    });
    testing::internal::CaptureStderr();
    exit.code = m_app->DoExit(loopResult);
    exit.told = testing::internal::GetCapturedStderr();
    return exit;
  }

  std::unique_ptr<DiruzeziDar> m_app;
  ProfileUserData_S m_firstUser;
  std::function<void()> m_onFirstUser;
  QStringList m_trace;
  // The texts of the boxes the start-up showed.
  QStringList m_boxTexts;

 private:
  testsupport::ScopedEnv m_data;

 private:
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

TEST_F(DiruzeziDarTest, StartUpStepsAreTracedInOrder) {
  ASSERT_TRUE(Start({})) << TraceLines().join(QLatin1Char('|')).toStdString();
  const char* steps[] = {">>After ProcessRegressCmdArgs",
                         ">>CefInitialize",
                         ">>Initialize GDI+.",
                         ">>InitCommonControls",
                         ">>Initialize OLE libraries",
                         ">>CWinApp::InitInstance",
                         ">>SetupUiAdvancedOptions",
                         ">>InitPrjMgr",
                         ">>DiruzeziDar::InitPrjMgr#Begin",
                         ">>DiruzeziDar::InitPrjMgr#SetTimeZone",
                         ">>DiruzeziDar::InitPrjMgr#End",
                         ">>RegisterCmdTable",
                         ">>ProcessShellCommand",
                         ">>CMainFrame::ActivateFrame",
                         ">>CheckActiveUser"};
  const QStringList lines = TraceLines();
  qsizetype at = -1;
  for (const char* step : steps) {
    const qsizetype found = lines.indexOf(QString::fromUtf8(step), at + 1);
    EXPECT_GT(found, at) << step;
    if (found > at) at = found;
  }
  ASSERT_NE(m_app->MainFrame(), nullptr);
  EXPECT_EQ(m_app->DoExit(0), 0);
  const QStringList end = TraceLines();
  EXPECT_GT(end.indexOf(QStringLiteral(">>app exit")), end.indexOf(QStringLiteral(">>save project db")));
}

// A sport database that cannot be opened is named with the reason, and the start-up ends the
// program with a failure before anything else asks the user.
TEST_F(DiruzeziDarTest, ADamagedSportDatabaseIsNamedAndEndsTheStartWithAFailure) {
  const std::filesystem::path file = tempPath() / "ws2" / "db.v5" / "SportProjIndex" / "oxuser.poi";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
  bool asked = false;
  m_onFirstUser = [&] { asked = true; };
  EXPECT_FALSE(Start({}));
  EXPECT_EQ(m_app->StartExitCode(), 1);
  EXPECT_EQ(m_app->MainFrame(), nullptr);
  EXPECT_FALSE(asked);
  const QString expected = QStringLiteral("Can not open DB \"%1\": file is not a database.")
                               .arg(QString::fromStdString(file.string()));
  EXPECT_TRUE(m_boxTexts.contains(expected)) << m_boxTexts.join(QLatin1Char('|')).toStdString();
  // The failure is posted for the program's loop, which comes after the start: that loop ends at
  // once with it. Taken by any other loop, the quit would end every loop of the tests after it.
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  bound.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 1) << "the program's loop ends with the start's failure";
}

// A save at the exit that fails is told in a box after File > Exit; after a termination signal
// (the session ending, a kill) nobody may be there to answer one: the failure goes to standard
// error and the program ends with a failure status.
TEST_F(DiruzeziDarTest, AFailedSaveAtTheExitIsToldInABox) {
  const ExitAfterAFailedSave exit = EndWithAFailedSave(false);
  EXPECT_EQ(exit.boxes, 1);
  EXPECT_EQ(exit.told.find("Velorit could not save"), std::string::npos) << exit.told;
  EXPECT_EQ(exit.code, 0);
}

TEST_F(DiruzeziDarTest, AFailedSaveAfterATerminationSignalIsToldWithoutABox) {
  const ExitAfterAFailedSave exit = EndWithAFailedSave(true);
  EXPECT_EQ(exit.boxes, 0);
  EXPECT_NE(exit.told.find("Velorit could not save"), std::string::npos) << exit.told;
  EXPECT_EQ(exit.code, EXIT_FAILURE);
  // The user's words: the program's own folders and files are not named.
  for (const char* internal : {"SportProjIndex", "ActiveProject", "db.v5", "save.pending"})
    EXPECT_EQ(exit.told.find(internal), std::string::npos) << internal << " in " << exit.told;
}

// Work a run left unsaved is offered at the next start as the user's activities, not under the
// sport project's folder name.
TEST_F(DiruzeziDarTest, UnsavedWorkIsOfferedAsTheActivities) {
  ASSERT_TRUE(Start({}));
  ASSERT_NE(CSportDB::Instance().NewUser(utWString_C(u"Dora"), false), nullptr);
  // The change reaches the working copy; the run ends before the save to the stored project.
  ASSERT_TRUE(WorkspaceMgr::Instance().CommitWorkingCopy());
  m_app.reset();
  m_boxTexts.clear();
  // The offer asks Yes or No; No keeps the work where it is.
  ModalAnswerer no([this](QWidget* modal) {
    auto* box = qobject_cast<CXDialogTemplate*>(modal);
    if (!box || !box->Button(XMB::kIdNo)) return;
    for (const QLabel* label : box->findChildren<QLabel*>()) m_boxTexts.append(label->text());
    KeepScreenshot(*box, "activities-offer.png");
    box->Button(XMB::kIdNo)->click();
  });
  ASSERT_TRUE(Start({}));
  const QString offer = m_boxTexts.filter(QStringLiteral("The last run ended")).join(QLatin1Char('|'));
  EXPECT_TRUE(offer.contains(QStringLiteral("the changes to your activities"))) << offer.toStdString();
  EXPECT_TRUE(offer.contains(QStringLiteral("\nChanged: 1 user added (\"Dora\")"))) << offer.toStdString();
  for (const char* internal : {"SportProjIndex", "ActiveProject", "database"})
    EXPECT_FALSE(m_boxTexts.join(QLatin1Char('|')).contains(QLatin1String(internal))) << internal;
}

// Escape and the close box on the offer answer No: the box goes at once and the work is offered
// again at the next start.
TEST_F(DiruzeziDarTest, EscapeAndTheCloseBoxOnTheOfferAnswerNo) {
  const struct {
    const char* name;
    std::function<void(CXDialogTemplate&)> answer;
  } cases[] = {
      {"close box", [](CXDialogTemplate& box) { box.close(); }},
      {"Escape",
       [](CXDialogTemplate& box) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&box, &escape);
       }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start({})) << c.name;
    ASSERT_NE(CSportDB::Instance().NewUser(utWString_C(u"Dora"), false), nullptr);
    ASSERT_TRUE(WorkspaceMgr::Instance().CommitWorkingCopy());
    m_app.reset();
    m_boxTexts.clear();
    int offers = 0;
    int ignored = 0;
    QPointer<CXDialogTemplate> answered;
    ModalAnswerer way([&](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      if (!box || !box->Button(XMB::kIdNo)) return;
      if (box == answered) {
        ++ignored;
        box->Button(XMB::kIdNo)->click();
        return;
      }
      ++offers;
      answered = box;
      c.answer(*box);
    });
    ASSERT_TRUE(Start({})) << c.name;
    EXPECT_EQ(offers, 1) << c.name;
    EXPECT_EQ(ignored, 0) << c.name;
    // No sets the work aside, as the box after it says.
    EXPECT_FALSE(m_boxTexts.filter(QStringLiteral("not offered again")).isEmpty()) << m_boxTexts.join(u'|').toStdString();
    m_app.reset();
  }
}

// The exit's commit runs on this thread, which paints nothing while it runs: the window that says
// what the exit does is there before the commit begins.
TEST_F(DiruzeziDarTest, TheExitsSaveShowsWhatItDoesBeforeItsCommitEnds) {
  ASSERT_TRUE(Start({}));
  ASSERT_NE(CSportDB::Instance().NewUser(utWString_C(u"Dora"), false), nullptr);
  QString shown;
  SportSaveFailure_S trackFailure;
  WorkspaceMgr::Instance().SetCompanionDatabases({&CSportTrack::OpenTrackProjects, [&shown, &trackFailure] {
                                                    const CPDlgThread* run = CPDlgThread::Running();
                                                    if (run && run->Dialog()->isVisible())
                                                      shown = run->Dialog()->textLine1()->text();
                                                    return CSportTrack::SaveTrackFiles(trackFailure);
                                                  }});
  EXPECT_EQ(m_app->DoExit(0), 0);
  EXPECT_EQ(shown, QStringLiteral("Saving the activities..."));
  EXPECT_FALSE(trackFailure.Failed());
}

// Save records a start cannot act on are set aside and told in one box in the user's words, under
// the name the user knows; the trace log names every one of them.
TEST_F(DiruzeziDarTest, RefusedSaveRecordsAreToldAsTheActivities) {
  ASSERT_TRUE(Start({}));
  const std::filesystem::path root(SetTrailingSlash(WorkspaceMgr::Instance().GetWorkspaceFolder(), false).GetStr());
  m_app.reset();
  std::ofstream(root / "save.commit") << "save-record 2\nnumber 1\nremove ../Other\n";
  std::ofstream(root / "save.pending") << "number 1\n";
  m_boxTexts.clear();
  ASSERT_TRUE(Start({}));
  const QString told = m_boxTexts.filter(QStringLiteral("cut short")).join(QLatin1Char('|'));
  EXPECT_TRUE(told.startsWith(QStringLiteral("The last save of your activities was cut short, and the 2 notes it "
                                             "left to finish it are damaged")))
      << told.toStdString();
  // The box names no file of the program's own; the trace log names the records set aside.
  const QString boxes = m_boxTexts.join(QLatin1Char('|'));
  for (const char* internal : {"save.commit", "save.pending", "save record", "line 1", "SportProjIndex"})
    EXPECT_FALSE(boxes.contains(QLatin1String(internal))) << internal << ": " << boxes.toStdString();
  const QString traced = TraceLines().join(QLatin1Char('|'));
  EXPECT_TRUE(traced.contains(QStringLiteral("save.commit-refused"))) << traced.toStdString();
  EXPECT_TRUE(traced.contains(QStringLiteral("save.pending-refused"))) << traced.toStdString();
}

TEST_F(DiruzeziDarTest, CommandLogsFollowTheSwitches) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool commandLog, dump;
  };
  const Case cases[] = {
      {"none: both in the workspace", {}, true, true},
      {"empty log: no command log", {"-log:"}, false, true},
      {"empty dump: no dump", {"/DUMP:"}, true, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(tempPath() / "ws" / "cmdLog.cmd");
    std::filesystem::remove(tempPath() / "ws" / "dump.log");
    std::vector<std::string> args = {"Velorit"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    DiruzeziDar app(static_cast<int>(argv.size()), argv.data());
    app.ProcessRegressCmdArgs();
    EXPECT_EQ(std::filesystem::exists(tempPath() / "ws" / "cmdLog.cmd"), c.commandLog) << c.name;
    EXPECT_EQ(std::filesystem::exists(tempPath() / "ws" / "dump.log"), c.dump) << c.name;
  }
}

TEST_F(DiruzeziDarTest, ALogSwitchNamingSomethingElseIsRefusedAndKept) {
  const std::filesystem::path folder = tempPath() / "folder";
  std::filesystem::create_directories(folder);
  const std::filesystem::path text = tempPath() / "notes.txt";
  std::ofstream(text) << "keep me";
  std::vector<std::string> args = {"Velorit", "-log:" + folder.string(), "-dump:" + text.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  DiruzeziDar app(static_cast<int>(argv.size()), argv.data());
  app.ProcessRegressCmdArgs();
  EXPECT_TRUE(app.CommandLogPath().isEmpty());
  EXPECT_TRUE(app.DumpPath().isEmpty());
  EXPECT_EQ(std::filesystem::file_size(text), 7u);
  EXPECT_TRUE(TraceLines().join(QLatin1Char('\n')).contains(QStringLiteral("is not a log file")));
}

TEST_F(DiruzeziDarTest, ReadLogSwitchNeedsItsPrefix) {
  struct Case {
    const char* arg;
    bool readLog;
  };
  const Case cases[] = {
      {"/READLOG", true}, {"-readlog", true}, {"/readLog", true}, {"readLog", false}, {"-log:x", false}};
  for (const Case& c : cases) {
    const char* argv[] = {"Velorit", c.arg};
    EXPECT_EQ(DiruzeziDar::HasReadLogSwitch(2, argv), c.readLog) << c.arg;
  }
}

// The wizard runs once, with no splash left behind it.
TEST_F(DiruzeziDarTest, ReadLogRunsTheImportWizardOnce) {
  int runs = 0;
  int visibleSplashes = -1;
  CMainFrame::SetImportWizard([&](QWidget*) {
    ++runs;
    visibleSplashes = 0;
    for (QWidget* window : QApplication::allWidgets())
      if (window->objectName() == QStringLiteral("InitSplashScreenWnd") && window->isVisible()) ++visibleSplashes;
  });
  ASSERT_TRUE(Start({"/READLOG"}));
  EXPECT_TRUE(m_app->ReadLogFlag());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(visibleSplashes, 0);
}

TEST_F(DiruzeziDarTest, FiveHertzDeviceTurnsRacingDeviceOnAndLanguageZeroIsWritten) {
  CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"5HzDevice", true);
  CRegistrySetting::g_SetRacingDevice(false);
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(CRegistrySetting::g_GetRacingDevice());
  const CSettingKey options(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
  EXPECT_TRUE(options.Has(u"DisplayLanguage"));
  EXPECT_EQ(options.GetInt(u"DisplayLanguage", -1), 0);
}

TEST_F(DiruzeziDarTest, TheSplashDoesNotCoverTheFirstUserQuestionsAndTheFrameKeepsItsWindows) {
  int visibleSplashes = -1;
  bool frameContentsHidden = true;
  m_onFirstUser = [&] {
    visibleSplashes = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QStringLiteral("InitSplashScreenWnd") && window->isVisible())
        ++visibleSplashes;
    frameContentsHidden = m_app->MainFrame()->centralWidget()->isHidden();
  };
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(visibleSplashes, 0);
  EXPECT_FALSE(frameContentsHidden);
}

TEST_F(DiruzeziDarTest, WithoutUsersTheFirstUserDialogMustGiveUsableData) {
  struct Case {
    const char* name;
    std::optional<ProfileUserData_S> data;
    bool started;
  };
  const ProfileUserData_S good = m_firstUser;
  ProfileUserData_S noName = good;
  noName.name = utWString_C(u"");
  const Case cases[] = {{"closed", std::nullopt, false}, {"no name", noName, false}, {"usable", good, true}};
  for (const Case& c : cases) {
    db.DeleteUser(user);
    user = nullptr;
    utList_C<CSportUser*> users;
    db.FindUsers(nullptr, users);
    for (utListNode_S* at = users.GetHeadPosition(); at;) db.DeleteUser(utList_C<CSportUser*>::GetNext(at));
    DiruzeziDar::SetFirstUserDialog([&c](QWidget*) { return c.data; });
    QStringList told;
    ModalAnswerer ok([&told](QWidget* box) {
      for (const QLabel* label : box->findChildren<QLabel*>()) told.append(label->text());
      box->close();
    });
    m_app = std::make_unique<DiruzeziDar>(0, nullptr);
    EXPECT_EQ(m_app->CheckActiveUser(), c.started) << c.name;
    EXPECT_EQ(db.GetUserCount(), c.started ? 1 : 0) << c.name;
    // An end without a user says why.
    EXPECT_EQ(!told.filter(QStringLiteral("no user was created")).isEmpty(), !c.started) << c.name;
  }
}

}  // namespace

namespace {

// A track file that the update of old tracks at the start-up cannot read is told once that
// update's progress run has ended, in a box that takes the user's answer.
TEST_F(DiruzeziDarTest, AnUnreadableTrackFileFoundWhileOldTracksAreUpdatedIsToldAfterTheRun) {
  ASSERT_TRUE(Start({}));
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  ASSERT_NE(user, nullptr);
  // Two old tracks (no version) in a track file that is not there: the second one's progress
  // handles the events come after the first one was told.
  for (const char16_t* name : {u"Lost ride", u"Lost run"}) {
    vrkLine_C* line =
        CreateLine(WorkspaceMgr::Instance().GetActiveProject(), name, GetTrackType(), nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    SportRecordAttrs_C attrs(GetTrackFieldDef, line);
    attrs.SetInt(u"FieldUserID", user->GetID());
    attrs.SetTime(u"FieldStartTime", 128541108300000000ull);
    attrs.SetText(u"FieldTrackFile", utWString_C(u"TrackFile_7"));
    attrs.SetText(u"FieldTrackName", utWString_C(u"line"));
  }
  ASSERT_EQ(CSportDB::Instance().SaveAll(), 0);
  m_app.reset();
  std::optional<bool> duringTheRun;
  bool answered = false;
  ModalAnswerer asTheUser([&](QWidget* modal) {
    auto* box = qobject_cast<CXDialogTemplate*>(modal);
    if (!box) return;
    bool told = false;
    for (const QLabel* label : box->findChildren<QLabel*>())
      told = told || label->text().contains(QStringLiteral("cannot be read"));
    if (!told) return;
    duringTheRun = CPDlgThread::Running() != nullptr;
    testsupport::CloseAsUser(*box, testsupport::CloseWay::kEscape);
    answered = !box->isVisible();
    if (!answered) box->close();
  });
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(FrameQtApp::waitFor([&] { return duringTheRun.has_value(); }, 3000)) << "the file was told";
  EXPECT_EQ(duringTheRun, std::optional<bool>(false));
  EXPECT_TRUE(answered) << "the user's Escape reached the box";
}

}  // namespace
