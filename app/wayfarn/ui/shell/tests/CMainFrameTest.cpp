/*
 * Drives a real main frame over the fixture's document and workspace and checks its menus, pages,
 * prompts and hub messages. Commands are run by their numeric ids, and named commands can be
 * swapped for fakes that write to a shared call list. Dialogs that would wait for a user are
 * replaced by callbacks, while message boxes end up in asked_ and styles_ and take their replies
 * from answers_. Command states are recomputed by UpdateCommands, so tests call it after changing
 * the trip and before reading an action. A derived fixture adds two logger drives for the tests
 * that clear a device.
 */
#include "wayfarn/ui/shell/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/shell/CInitSplashScreenWnd.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"
#include "wayfarn/ui/photos/CPhotoPropDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "CloseDuringRun.h"
#include "IconMgr.h"
#include "wayfarn/ui/shell/tests/LoggerDrives.h"
#include "ModalWatch.h"
#include "NamedIconList.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/ui/photos/TripIconLists.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "cmdMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"

using shell_test::HubCounter;
using shell_test::Str;
using shell_test::Wide;

namespace {

namespace fs = std::filesystem;

// What the fake named commands of a test were given.
std::vector<std::string> g_calls;

// Logs the project name the frame passed along, so a test can check the parameter as well as the
// call. A missing parameter or name is logged as an empty name instead of crashing.
cmdResult_S* RecordNewProject(utJsonValue_C* param) {
  const utJsonValue_C* name = param && param->GetObject() ? param->ObjectGetOrAdd(u"projectName") : nullptr;
  g_calls.push_back("newProject " + (name && name->GetString() ? Str(*name->GetString()) : std::string()));
  static cmdResult_S result;
  return &result;
}

// Ignores its parameter, which lets it stand in for any command where only being registered, or
// being called at all, matters.
cmdResult_S* RecordMerge(utJsonValue_C*) {
  g_calls.push_back("mergeTrack");
  static cmdResult_S result;
  return &result;
}

}  // namespace

class CMainFrameTest : public ShellFixture {
 protected:
  // The call list is global and outlives each test, so it is emptied before the frame is built.
  void SetUp() override {
    g_calls.clear();
    frame_ = std::make_unique<CMainFrame>(document_.get());
    // Answers for the track picker: it notes how many tracks were offered and returns the ticks
    // the test has set, with no dialog shown.
    frame_->Dialogs().pickTracks = [this](uint32_t, const utList_C<vrkLine_C*>& tracks) {
      offered_ = tracks.GetCount();
      return std::optional<std::vector<int>>(ticks_);
    };
    frame_->Dialogs().showPending = [](const QString&) {};
  }
  // The frame goes first, while the fakes are still in place. Restoring in reverse order matters
  // when a name was faked twice: the last step then puts back the entry that was there before the
  // first fake.
  void TearDown() override {
    frame_.reset();
    // The commands the test faked are given back, for the tests after it in the process.
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) cmdMgr_C::Instance().Replace(it->first, it->second);
  }
  // Runs the fake under the command's name for this test.
  void Fake(const char16_t* name, cmdEntryFn fake) { replaced_.emplace_back(name, cmdMgr_C::Instance().Replace(name, fake)); }
  // Each name with the entry it had before the fake, in the order of replacement.
  std::vector<std::pair<const char16_t*, cmdEntryFn>> replaced_;

  // Adds lines named "track 1", "track 2" and so on to the open trip. The number is a single
  // character counted up from '1', so names stay sensible up to nine tracks. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void AddTracks(int count) {
    vrkProject_C* project = workspace().GetActiveProject();
    ASSERT_NE(project, nullptr);
    vrkType_C* type = workspace().GetRouteType();
    for (int i = 0; i < count; ++i) {
      const std::u16string name = u"track " + std::u16string(1, static_cast<char16_t>(u'1' + i));
      ASSERT_NE(CreateLine(project, name.c_str(), type, nullptr, nullptr), nullptr);
    }
  }

  std::unique_ptr<CMainFrame> frame_;
  // Row numbers the track picker reports as ticked; empty unless a test sets them.
  std::vector<int> ticks_;
  int offered_ = 0;
};

// A close of the window while a run goes on ends the run as Cancel does: nothing is asked while it
// goes on, and the save question comes once the run has returned, its No closing the window.
TEST_F(CMainFrameTest, ACloseDuringARunEndsItAndAsksToSaveAfterIt) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  document_->SetModifiedFlag(true);
  frame_->show();
  const testsupport::CloseDuringRun_S seen = testsupport::CloseDuringRun(*frame_);
  EXPECT_TRUE(seen.cancelled) << "the run ended";
  EXPECT_TRUE(seen.openAfterTheRun) << "the window waited for it";
  EXPECT_TRUE(asked_.empty()) << "nothing is asked while the run goes on";
  // The save question is still to come at this point. No lets the frame close without saving, so
  // the wait below ends when the window disappears.
  answers_ = {XMB::kIdNo};
  EXPECT_TRUE(waitFor([this] { return !frame_->isVisible(); })) << "the close comes after the run";
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].find("Alps"), std::string::npos) << asked_[0];
}

// The broadcast word is the bias in minutes, negative east of Greenwich. The picked zone gives
// -60, the first click adds the daylight hour for -120, and the second click takes it off again.
TEST_F(CMainFrameTest, TheDaylightBoxTogglesTheDisplayBiasAndBroadcastsEachTime) {
  CRegistrySetting::g_SetPresetDispTimeZone(Wide("W. Europe Standard Time"));
  CRegistrySetting::g_SetDaylightSaving(0);
  // The frame from SetUp was built before these settings were stored, so a new one is made that
  // starts with them.
  frame_ = std::make_unique<CMainFrame>(document_.get());
  // The box is filled once the zone list has loaded, with the frame's events going on.
  ASSERT_TRUE(waitFor([this] { return frame_->TimeZoneBox()->isEnabled(); }));
  ASSERT_EQ(frame_->TimeZoneBox()->currentData().toString().toStdString(), "W. Europe Standard Time");
  EXPECT_FALSE(frame_->DaylightBox()->isChecked());

  // Counting starts only now, so broadcasts made while the frame was starting up are left out of
  // the expected three.
  HubCounter zones(kHubTimeZoneChanged);
  frame_->OnZonePicked();
  frame_->OnDaylightClicked();
  EXPECT_TRUE(frame_->DaylightBox()->isChecked());
  EXPECT_EQ(CRegistrySetting::g_GetDaylightSaving(), 1);
  frame_->OnDaylightClicked();
  EXPECT_EQ(zones.words, (std::vector<int32_t>{-60, -120, -60}));
  EXPECT_EQ(zones.senders.front(), frame_->HubId());
}

TEST_F(CMainFrameTest, PickingAZoneStoresItsStandardName) {
  ASSERT_TRUE(waitFor([this] { return frame_->TimeZoneBox()->isEnabled(); }));
  const int index = frame_->TimeZoneBox()->findData(QStringLiteral("Tokyo Standard Time"));
  ASSERT_GE(index, 0);
  frame_->TimeZoneBox()->setCurrentIndex(index);
  // The counter is created after the index change, so the single expected word comes from
  // OnZonePicked alone. Tokyo is nine hours ahead, hence -540.
  HubCounter zones(kHubTimeZoneChanged);
  frame_->OnZonePicked();
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetDispTimeZone()), "Tokyo Standard Time");
  EXPECT_EQ(zones.words, (std::vector<int32_t>{-540}));
}

TEST_F(CMainFrameTest, AnEngineChangeFromAnotherSenderRebuildsTheMapView) {
  QWidget* first = frame_->MapView();
  // The frame's own hub id as the sender marks the message as its own; the 0 used further down
  // stands for somebody else.
  GetPrjMsgHub().Broadcast(frame_->HubId(), kHubMapEngineChanged);
  EXPECT_EQ(frame_->MapView(), first) << "its own code 24 is ignored";
  GetPrjMsgHub().Broadcast(0, kHubMapEngineChanged);
  EXPECT_NE(frame_->MapView(), first);
  QTabWidget* host = frame_->Pages()->TabContainer(CMainFrame::kTrackListPage);
  ASSERT_NE(host, nullptr);
  // The rebuilt view must also take the old one's place as the current tab, not merely exist.
  EXPECT_EQ(host->currentWidget(), frame_->MapView());
}

TEST_F(CMainFrameTest, MenusShowTheLocalisedHelpItemsAndNeverTheDestinationFileItems) {
  std::vector<int> seen;
  for (QAction* top : frame_->menuBar()->actions()) {
    QMenu* menu = top->menu();
    ASSERT_NE(menu, nullptr);
    // The menus are never opened here, so the signal is sent by hand to let the frame do its work
    // for a menu about to show before the items are read.
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
      seen.push_back(item->data().toInt());
      if (item->data().toInt() == 57664) {
        EXPECT_EQ(item->text().toStdString(), "About Wayfarn");
      }
      if (item->data().toInt() == 33005) {
        EXPECT_EQ(item->text().toStdString(), "Technical Support");
      }
    }
  }
  // Nothing opens the destination item picker from the menu: no entry stays disabled for good.
  for (int id : {33025, 33026, 313}) EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
  for (int id : {33042, 57600, 32788, 32804, 312, 57664, 33031})
    EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 1) << id;
}

TEST_F(CMainFrameTest, AnItemIsEnabledOnlyOnceItsNamedCommandExists) {
  ASSERT_NE(frame_->Action(57600), nullptr);
  // The command registry is shared by the whole process, so the unregistered state can be checked
  // only if no earlier test has registered newProject. The rest of the test works either way.
  if (!cmdMgr_C::Instance().IsRegistered(u"newProject")) {
    frame_->UpdateCommands();
    EXPECT_FALSE(frame_->Action(57600)->isEnabled());
    EXPECT_FALSE(frame_->RunCommand(57600));
  }
  // Also over the program's own command, which an earlier start of the program in this process
  // registered.
  Fake(u"newProject", &RecordNewProject);
  // Taking the name "Untitled" forces the frame to offer the next free one, which is why the fake
  // sees "Untitled_1".
  MakeTrip("Untitled");
  ASSERT_TRUE(frame_->RunCommand(57600));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"newProject Untitled_1"}));
}

// Checks the same seven items in three states: no trip, an empty trip, and a trip with two tracks.
// Saving and the exports of a whole trip need only the trip, the two track items need tracks, and
// the two photo items stay disabled even with tracks.
TEST_F(CMainFrameTest, ProjectRulesFollowTheOpenTripAndItsTracks) {
  struct Case {
    int id;
    const char16_t* command;
    bool withEmptyTrip;
    bool withTwoTracks;
  };
  const Case cases[] = {
      {57603, u"saveProject", true, true},      {32971, u"exportKMZ", true, true},
      {33031, u"exportHtml", true, true},       {33014, u"exportTrack", false, true},
      {33018, u"mergeTrack", false, true},      {32977, u"photoGeoTag", false, false},
      {32979, u"shiftPhotoTime", false, false},
  };
  // With all the names registered, a disabled item can only be due to the state of the trip, not
  // to a missing command.
  for (const Case& c : cases) Fake(c.command, &RecordMerge);
  frame_->UpdateCommands();
  for (const Case& c : cases) EXPECT_FALSE(frame_->Action(c.id)->isEnabled()) << c.id << " without a trip";
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  frame_->UpdateCommands();
  for (const Case& c : cases) EXPECT_EQ(frame_->Action(c.id)->isEnabled(), c.withEmptyTrip) << c.id;
  AddTracks(2);
  frame_->UpdateCommands();
  for (const Case& c : cases) EXPECT_EQ(frame_->Action(c.id)->isEnabled(), c.withTwoTracks) << c.id;
}

// The upload to the social network is offered with or without an open trip.
TEST_F(CMainFrameTest, TheSocialUploadIsAlwaysOffered) {
  frame_->UpdateCommands();
  EXPECT_TRUE(frame_->Action(33046)->isEnabled());
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  frame_->UpdateCommands();
  EXPECT_TRUE(frame_->Action(33046)->isEnabled());
}

// F6 walks the panes of the shown page forward and round, Shift+F6 back.
TEST_F(CMainFrameTest, F6AndShiftF6MoveTheFocusBetweenThePanesOfThePage) {
  frame_->show();
  EXPECT_EQ(frame_->Action(57680)->shortcut(), QKeySequence(Qt::Key_F6));
  EXPECT_EQ(frame_->Action(57681)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
  auto* splitter = qobject_cast<QSplitter*>(frame_->Pages()->currentWidget());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  // Gives the index of the pane that is, or contains, the frame's focus widget, or -1 when neither
  // pane does. Asking the frame and not the application makes this work even if the window system
  // never activates the window.
  const auto paneOfFocus = [&] {
    QWidget* focus = frame_->focusWidget();
    for (int i = 0; i < splitter->count(); ++i)
      if (focus && (focus == splitter->widget(i) || splitter->widget(i)->isAncestorOf(focus))) return i;
    return -1;
  };
  frame_->Action(57680)->trigger();
  EXPECT_EQ(paneOfFocus(), 0);
  frame_->Action(57680)->trigger();
  EXPECT_EQ(paneOfFocus(), 1);
  frame_->Action(57680)->trigger();
  EXPECT_EQ(paneOfFocus(), 0) << "round to the first";
  frame_->Action(57681)->trigger();
  EXPECT_EQ(paneOfFocus(), 1);
}

TEST_F(CMainFrameTest, SaveAsTemplateAsksBeforeItReplacesATemplate) {
  frame_->UpdateCommands();
  EXPECT_FALSE(frame_->Action(32865)->isEnabled()) << "without a trip";
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  frame_->UpdateCommands();
  // The name prompt offers the trip's name, which is taken.
  testsupport::ModalWatch prompt;
  const auto takeOfferedName = [](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); };
  // The handler is set before the command runs, because RunCommand does not return until the modal
  // prompt has been closed.
  prompt.OnNextModal(takeOfferedName);
  ASSERT_TRUE(frame_->RunCommand(32865));
  EXPECT_TRUE(workspace().IsTemplateExist(Wide("Alps")));
  EXPECT_TRUE(asked_.empty()) << "a new template asks nothing";
  // The template now exists, so the same name leads to the replace question. The command still
  // counts as run after Cancel, which is why RunCommand is expected to return true again.
  answers_ = {XMB::kIdCancel};
  prompt.OnNextModal(takeOfferedName);
  ASSERT_TRUE(frame_->RunCommand(32865));
  EXPECT_EQ(asked_, (std::vector<std::string>{"Template project Alps exists.\nReplace it with the current project?"}));
  EXPECT_EQ(styles_.back() & XMB::kDefaultButtonMask, XMB::kDefaultButton2) << "Cancel, which keeps the template, is the default";
  EXPECT_TRUE(frame_->Action(32863)->isEnabled());
  EXPECT_TRUE(frame_->Action(32861)->isEnabled());
}

TEST_F(CMainFrameTest, APlacemarkIconPickedFromTheProgramsPoolIsDrawnOnTheMaps) {
  // The picker offers the program's pool; the open trip's own pool does not hold its icons.
  SystemPoolIconMgr::Instance().UseSeededFolder(Wide((tempPath() / "data").string() + "/"));
  SystemIconList().Load();
  const NamedIconList& pool = SystemIconList();
  // Makes sure the icon was really found. If the lookup gave the default pin's index, the image
  // comparisons below would prove nothing about the picked icon.
  ASSERT_NE(pool.Find(QStringLiteral("star.png")), pool.DefaultPoiIndex());
  const QImage picked = CMainAreaMapWnd::PlacemarkIcon(QStringLiteral("star.png")).toImage();
  EXPECT_EQ(picked, pool.Image(pool.Find(QStringLiteral("star.png"))).pixmap(16, 16).toImage());
  EXPECT_NE(picked, CMainAreaMapWnd::PlacemarkIcon(QStringLiteral("none.png")).toImage()) << "not the default pin";
}

TEST_F(CMainFrameTest, MergingWithOneTickShowsTheFailureAndRunsNothing) {
  Fake(u"mergeTrack", &RecordMerge);
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  AddTracks(3);
  // One tick out of three offered tracks is too few to merge. The frame has to notice this itself,
  // so the faked command must not be reached.
  ticks_ = {1};
  ASSERT_TRUE(frame_->RunCommand(33018));
  EXPECT_EQ(offered_, 3);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(asked_, (std::vector<std::string>{"Failed to merge tracks!"}));
}

TEST_F(CMainFrameTest, TheFivePagesCarryTheirTitles) {
  const char* titles[] = {"Track List", "Speed/Altitude View", "Photo View", "Photo List", "Media List"};
  ASSERT_EQ(frame_->Pages()->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame_->Pages()->tabText(i).toStdString(), titles[i]) << i;
  // isVisibleTo tells whether the bar would show if the frame did, so the frame need not be shown
  // for this check.
  EXPECT_FALSE(frame_->ThemeBar()->isVisibleTo(frame_.get()));
  frame_->RunCommand(32775);
  EXPECT_TRUE(frame_->ThemeBar()->isVisibleTo(frame_.get()));
}

TEST_F(CMainFrameTest, TheCaptionFollowsTheDocument) {
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Untitled - Wayfarn V1");
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Alps - Wayfarn V1");
}

TEST_F(CMainFrameTest, ADroppedFilePassesTheSavePromptAndBecomesThePathName) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  document_->SetModifiedFlag(true);
  frame_->setAcceptDrops(true);  // as the start-up does
  // The file is never created: the drop only takes its path, so it need not exist.
  const QString file = QString::fromStdString((tempPath() / "Coast.oxm").string());
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(file)});
  QMimeData text;
  text.setText(QStringLiteral("Coast"));
  // Sends a drag-enter event and returns whether the frame accepted it, which is what allows a
  // drop in a real drag.
  auto entered = [this](const QMimeData& data) {
    QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &event);
    return event.isAccepted();
  };
  // Straight to the frame's event handling: without a drag under way the application passes no drop.
  auto drop = [this](const QMimeData& data) {
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(frame_.get())->event(&event);
  };
  EXPECT_TRUE(entered(files));
  EXPECT_FALSE(entered(text)) << "only files";
  drop(text);
  EXPECT_TRUE(asked_.empty());

  // Cancel comes first, while the path name is still empty, so the check shows that the drop was
  // abandoned. The modified flag is still set afterwards, and the second drop therefore asks
  // again.
  answers_ = {XMB::kIdCancel};
  drop(files);
  ASSERT_EQ(asked_, std::vector<std::string>{"Save changes to Alps?"});
  EXPECT_TRUE(document_->GetPathName().isEmpty()) << "Cancel keeps the document as it was";
  answers_ = {XMB::kIdNo};
  drop(files);
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(document_->GetPathName(), file);
  EXPECT_EQ(ActiveName(), "Alps") << "the open trip stays";
}

// Without a logger drive the clear goes over the serial link: the frame asks first, with No as the
// default button, and No clears nothing.
TEST_F(CMainFrameTest, TheSerialClearAsksWithNoAsTheDefault) {
  answers_ = {XMB::kIdNo};
  ASSERT_TRUE(frame_->RunCommand(32996));
  ASSERT_EQ(asked_, std::vector<std::string>{"Are you sure you want to clear all data?"});
  EXPECT_EQ(styles_[0] & XMB::kDefaultButtonMask, XMB::kDefaultButton2);
  // The low four bits of the style hold the set of buttons; the default button is kept in bits of
  // its own, checked above.
  EXPECT_EQ(styles_[0] & 0xF, XMB::kYesNo);
}

// Two removable drives that both hold a logger's marker.
class ClearDeviceLogTest : public CMainFrameTest {
 protected:
  // The drives are laid out in the constructor, so they are in place before SetUp builds the
  // frame.
  ClearDeviceLogTest() {
    for (const char* disk : {"sdb", "sdc"})
      drives_.Add(disk, {{"CONFIG/Device.sys", "x"}, {"SESSION/GPSLOG/TRACK.BIN", "x"}, {"SESSION/GPSLOG/TRACK.DAT", "x"}});
  }

  // Chooses the session's TRACK.BIN of whichever drive is offered.
  void ChooseTrack() {
    // The root handed over ends with a slash, so the relative file name is appended directly. It
    // is also kept, which lets a test see which drive was chosen.
    frame_->Dialogs().pickDriveLogs = [this](const utWString_C& sessionRoot) {
      offeredRoot_ = Str(sessionRoot);
      return std::optional<std::vector<utWString_C>>({Wide(offeredRoot_ + "GPSLOG/TRACK.BIN")});
    };
  }

  LoggerDrives drives_{tempPath()};
  std::string offeredRoot_;
};

// With markers on both sdb and sdc, the frame must offer sdc. Only TRACK.BIN is chosen, yet
// TRACK.DAT beside it has to go too, while both files on sdb remain. No message box appears on
// this path.
TEST_F(ClearDeviceLogTest, TheLaterLoggerDriveLosesTheChosenLogAndItsDataFile) {
  ChooseTrack();
  ASSERT_TRUE(frame_->RunCommand(32996));
  EXPECT_EQ(offeredRoot_, (tempPath() / "sdc" / "SESSION").string() + "/");
  EXPECT_FALSE(fs::exists(tempPath() / "sdc/SESSION/GPSLOG/TRACK.BIN"));
  EXPECT_FALSE(fs::exists(tempPath() / "sdc/SESSION/GPSLOG/TRACK.DAT"));
  EXPECT_TRUE(fs::exists(tempPath() / "sdb/SESSION/GPSLOG/TRACK.BIN"));
  EXPECT_TRUE(fs::exists(tempPath() / "sdb/SESSION/GPSLOG/TRACK.DAT"));
  EXPECT_TRUE(asked_.empty());
}

TEST_F(ClearDeviceLogTest, AFileThatStaysIsNamed) {
  // Replaces the data file with a folder of the same name that is not empty. A plain file delete
  // fails on it, which gives a reliable failure without relying on permissions or locks.
  fs::remove(tempPath() / "sdc/SESSION/GPSLOG/TRACK.DAT");
  fs::create_directories(tempPath() / "sdc/SESSION/GPSLOG/TRACK.DAT/busy");
  ChooseTrack();
  ASSERT_TRUE(frame_->RunCommand(32996));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].find("Failed to delete file - "), std::string::npos);
  EXPECT_NE(asked_[0].find("sdc/SESSION/GPSLOG/TRACK.DAT"), std::string::npos) << asked_[0];
}

TEST_F(CMainFrameTest, TheSplashRepaintsOnlyForANewText) {
  CInitSplashScreenWnd splash(frame_.get());
  EXPECT_EQ(splash.size(), CInitSplashScreenWnd::Artwork().size());
  splash.show();
  // The first paint arrives through the event loop, so the count is taken only once it has
  // happened.
  ASSERT_TRUE(waitFor([&] { return splash.PaintCount() > 0; }));
  const int painted = splash.PaintCount();
  splash.SetText(splash.Text());
  EXPECT_EQ(splash.PaintCount(), painted);
  // An empty text differs from the present one and must repaint. The count is read with no event
  // processing in between, so SetText has to paint before it returns.
  splash.SetText(QString());
  EXPECT_EQ(splash.PaintCount(), painted + 1);
  splash.close();
  EXPECT_TRUE(splash.isVisible()) << "the close request is ignored";
}

TEST_F(CMainFrameTest, TheMapMenuAndTheTrackItemsGoToTheMapWindow) {
  QMenu* map = nullptr;
  // The menu is found by its text, in which the ampersand marks the access key and is part of the
  // string.
  for (QAction* item : frame_->menuBar()->actions())
    if (item->text() == QStringLiteral("&Map")) map = item->menu();
  ASSERT_NE(map, nullptr);
  QStringList texts;
  for (QAction* action : map->actions())
    if (!action->isSeparator()) texts << action->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Toggle to show or hide external POI")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Add a new route")));
  EXPECT_EQ(frame_->centralWidget(), frame_->Pages()) << "the tab container fills the client area";
  EXPECT_FALSE(frame_->AreaMap()->isVisibleTo(frame_.get())) << "the map window stays hidden";

  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  AddTracks(1);
  utList_C<vrkLine_C*> lines;
  workspace().GetActiveProject()->GetLines(lines, nullptr, true);
  frame_->UpdateCommands();
  EXPECT_FALSE(frame_->Action(32981)->isEnabled());
  // The track items depend on the map window's selection, not just on the trip having a track: the
  // first is disabled until the line is selected, and the other two stay disabled with this one
  // track selected.
  ASSERT_TRUE(frame_->AreaMap()->SelectObject(lines.GetHeadOrNull(), {}, false));
  frame_->UpdateCommands();
  EXPECT_TRUE(frame_->Action(32981)->isEnabled());
  EXPECT_FALSE(frame_->Action(33019)->isEnabled());
  EXPECT_FALSE(frame_->Action(32982)->isEnabled());
}

TEST_F(CMainFrameTest, ThePointerOverTheMapFocusesThePhotoViewOnlyWhileItsPageIsShown) {
  // Setting the location text takes the route by which the map page reports the pointer's
  // position, so no map has to be loaded or hovered over.
  const auto move = [] { CGoogleMapView::Hosts().setLocationText(QStringLiteral("Latitude: 1")); };
  frame_->Pages()->setCurrentIndex(CMainFrame::kPhotoListPage);
  move();
  EXPECT_NE(frame_->focusWidget(), frame_->PhotoView());
  frame_->Pages()->setCurrentIndex(CMainFrame::kPhotoViewPage);
  move();
  EXPECT_EQ(frame_->focusWidget(), frame_->PhotoView());
}

// One map view is shared by the pages and moves into the container of the page being shown. A
// refresh asked of a hidden page is held as pending and carried out when its tab comes up.
TEST_F(CMainFrameTest, ThePhotoPagesHostTheMapViewAndFollowTheirTabs) {
  struct Case {
    int tab;
    QTabWidget* container;
    CPhotoPageWnd* page;
  };
  const Case cases[] = {
      {CMainFrame::kPhotoViewPage, frame_->PhotoView()->MapContainer(), frame_->PhotoView()},
      {CMainFrame::kPhotoListPage, frame_->Pages()->TabContainer(CMainFrame::kPhotoListPage),
       frame_->PhotoList()},
      {CMainFrame::kPhotoListPage, frame_->Pages()->TabContainer(CMainFrame::kPhotoListPage),
       frame_->PhotoProperties()},
  };
  for (const Case& c : cases) {
    // Going back to the track list makes the page under test inactive again. Without this the two
    // cases on the photo list tab would not both start hidden.
    frame_->Pages()->setCurrentIndex(CMainFrame::kTrackListPage);
    ASSERT_FALSE(c.page->IsPageActive());
    c.page->Refresh(false);
    EXPECT_TRUE(c.page->IsRefreshPending()) << c.tab;
    frame_->Pages()->setCurrentIndex(c.tab);
    EXPECT_TRUE(c.page->IsPageActive()) << c.tab;
    EXPECT_FALSE(c.page->IsRefreshPending()) << c.tab;
    ASSERT_NE(c.container, nullptr);
    EXPECT_EQ(c.container->widget(0), frame_->MapView()) << c.tab;
  }
  EXPECT_EQ(frame_->Pages()->TabContainer(CMainFrame::kPhotoViewPage), frame_->PhotoView()->MapContainer());
}
