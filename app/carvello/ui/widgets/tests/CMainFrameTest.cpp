/*
 * Checks the main frame without a device: its layout, menus, command states, imports, exports,
 * read messages, and the questions asked on saving and closing. The fixture's recorder plays the
 * user: a test queues file paths and answers, runs a command, then looks at the messages and
 * button styles that were recorded. The plan list, the current plan and the modified flag are
 * global, so a test compares counts before and after and resets the flag where a loop needs it.
 * The failing saves come from a stored project folder that was replaced by a file.
 */
#include "carvello/ui/widgets/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QScreen>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "FileSizeLimit.h"
#include "LangText.h"
#include "LoggerResult.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"

namespace {

const std::filesystem::path kPlanData = CARVELLO_TEST_DATA;

// Goes through UTF-16, the form QString holds, so names outside ASCII arrive unchanged whatever
// the locale.
QString QPathText(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// The frame is a member, so it is built after the base fixture has set up its surroundings and
// destroyed before the base takes them down.
class CMainFrameTest : public PlannerUiFixture {
 protected:
  CMainFrameTest() { frame.resize(1280, 800); }
  bool Enabled(int command) const { return frame.Action(command)->isEnabled(); }

  CMainFrame frame;
};

// RowHeights needs no window, so this is a plain test. Up to 600 the rows are fixed at 450 and
// 150, even for a height of 400. Above it the map gets five sixths rounded down and the lower row
// the rest: 601 gives 500 and 101, 1000 gives 833 and 167. The step at 600 is a jump, since five
// sixths of 600 would be 500.
TEST(CMainFrameRows, TheMapTakesFiveSixthsAbove600) {
  struct Case {
    int height, top, bottom;
  };
  const Case cases[] = {{400, 450, 150}, {600, 450, 150}, {601, 500, 101}, {720, 600, 120}, {1000, 833, 167}};
  for (const Case& c : cases) EXPECT_EQ(CMainFrame::RowHeights(c.height), std::make_pair(c.top, c.bottom)) << c.height;
}

TEST_F(CMainFrameTest, PanesAndTabsAreInPlace) {
  EXPECT_EQ(frame.RightTabs()->count(), 2);
  // The blanks are part of the label, so the comparison includes them.
  EXPECT_EQ(frame.RightTabs()->tabText(0), QStringLiteral("          Map          "));
  EXPECT_EQ(frame.LowerTabs()->tabText(0), QStringLiteral("Elevation"));
  EXPECT_EQ(frame.LowerTabs()->tabText(1), QStringLiteral("Itinerary")) << "the itinerary has a tab of its own";
  EXPECT_EQ(frame.LocationInfoPane()->text(), QStringLiteral("    Location Info     "));
  frame.SelectRightPage(1);
  EXPECT_EQ(frame.RightTabs()->currentIndex(), 1);
  // There are two tabs, so index 2 is the first one out of range; the page selected before has to
  // stay.
  frame.SelectRightPage(2);
  EXPECT_EQ(frame.RightTabs()->currentIndex(), 1) << "other pages do nothing";
}

// The menus take their texts from the table and take them again at a change of display language.
TEST_F(CMainFrameTest, TheMenusFollowTheDisplayLanguage) {
  // Each row holds the id, the English text and the Chinese one. The table is handed over by
  // address below, and static storage keeps it valid as long as anything may look into it.
  static constexpr utLangStringRow_S kRows[] = {
      {IDS_MENU_FILE, u"&File", u"\u6a94\u6848(&F)"},
      {IDS_MENU_SYNC_TO_DEVICE, u"Sync To Device...", u"\u540c\u6b65\u5230\u88dd\u7f6e..."},
  };
  static constexpr utLangStringTable_C kTable(kRows);
  // Reads one menu title and one command text, so both kinds of text are covered by each
  // comparison.
  const auto texts = [&] {
    return std::make_pair(frame.menuBar()->actions().value(0)->text(), frame.Action(CMainFrame::kCmdSyncToDevice)->text());
  };
  EXPECT_EQ(texts(), std::make_pair(QStringLiteral("&File"), QStringLiteral("Sync To Device...")));
  SetProgramStringTable(&kTable);
  SetLangStringLanguage(kLangChineseTaiwan);
  // Changing the table and the language does not touch texts already set; this call makes the
  // frame fetch them again.
  frame.ResetLocalizedResources();
  // The texts are taken first and compared last, after the language and the table are back, so
  // later tests find the English strings even if the comparison fails.
  const auto chinese = texts();
  SetLangStringLanguage(kLangEnglishUs);
  InstallCarvelloStrings();
  EXPECT_EQ(chinese, std::make_pair(QStringLiteral("\u6a94\u6848(&F)"), QStringLiteral("\u540c\u6b65\u5230\u88dd\u7f6e...")));
}

// The bars' context menu hides and shows the menu bar, its check mark following the bar.
TEST_F(CMainFrameTest, TheBarsMenuTogglesTheMenuBarWithItsCheckMark) {
  // A child widget counts as visible only when its window is shown, so the checks on the menu bar
  // need this.
  frame.show();
  const auto toggle = [&](bool shownBefore) {
    // createPopupMenu gives the menu to its caller, hence the unique_ptr. A fresh menu is made on
    // each call, so the check mark is read from the bar's present state.
    const std::unique_ptr<QMenu> menu(frame.createPopupMenu());
    const QList<QAction*> actions = menu->actions();
    // The action is found by its object name, which is the command number written as text, so the
    // search does not depend on the display language.
    const auto found = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
      return action->objectName() == QString::number(CMainFrame::kCmdMenuBar);
    });
    ASSERT_NE(found, actions.end()) << "offered with the tree bar";
    EXPECT_TRUE((*found)->isCheckable());
    EXPECT_EQ((*found)->isChecked(), shownBefore);
    (*found)->trigger();
    EXPECT_EQ(frame.menuBar()->isVisible(), !shownBefore);
  };
  ASSERT_TRUE(frame.menuBar()->isVisible());
  // The first call hides the bar, the second finds the mark gone and brings the bar back.
  toggle(true);
  toggle(false);
}

TEST_F(CMainFrameTest, ExportNeedsACurrentPlanAndSaveAChange) {
  ASSERT_NE(g_pCurrentPlanProject, nullptr) << "the tree made the first plan";
  frame.UpdateCommandStates();
  EXPECT_TRUE(Enabled(CMainFrame::kCmdExportGpx));
  EXPECT_FALSE(Enabled(CMainFrame::kCmdSaveWorkspace));
  // Assigning the global tells nobody, so the command states have to be updated by hand
  // afterwards.
  g_pCurrentPlanProject = nullptr;
  frame.UpdateCommandStates();
  EXPECT_FALSE(Enabled(CMainFrame::kCmdExportGpx));
  EXPECT_FALSE(Enabled(CMainFrame::kCmdExportKml));
  // An import makes its own plan, so it stays available when none is current.
  EXPECT_TRUE(Enabled(CMainFrame::kCmdImportGpx));
  CCarvelloApp::Instance().SetModified(true);
  // No UpdateCommandStates call stands between the change of the flag and this check: the save
  // command follows the flag by itself.
  EXPECT_TRUE(Enabled(CMainFrame::kCmdSaveWorkspace));
  frame.RefreshTitle();
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello*"));
  // One save clears the flag, disables the command and takes the star off the title, with no
  // further call from the test.
  frame.OnSaveWorkspace();
  EXPECT_FALSE(CCarvelloApp::Instance().IsModified());
  EXPECT_FALSE(Enabled(CMainFrame::kCmdSaveWorkspace));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello"));
}

TEST_F(CMainFrameTest, ACancelledImportLeavesNoNewPlan) {
  const size_t before = g_planProjects.size();
  CPlanProject* const current = g_pCurrentPlanProject;
  // No path was queued, so the file prompt comes back without one, which the import takes as a
  // cancel.
  frame.OnImportGpx();
  EXPECT_EQ(g_planProjects.size(), before);
  EXPECT_EQ(g_pCurrentPlanProject, current);
  EXPECT_TRUE(prompts().messages.empty());
}

TEST_F(CMainFrameTest, ImportsFillANewPlanAndMarkTheWorkspace) {
  struct Case {
    const char* name;
    bool gpx;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"GPX", true, kPlanData / "gpx" / "bike_gpx.gpx"},
      {"KML", false, kPlanData / "kml" / "gpx_garmin_extensions-kml_track.kml"},
  };
  for (const Case& c : cases) {
    // The import of the pass before leaves the flag set; without this reset the second file would
    // pass the check on the flag even if its import set nothing.
    CCarvelloApp::Instance().SetModified(false);
    HubLog log;
    prompts().paths = {QPathText(c.file)};
    const size_t before = g_planProjects.size();
    c.gpx ? frame.OnImportGpx() : frame.OnImportKml();
    EXPECT_EQ(g_planProjects.size(), before + 1) << c.name;
    // The count shows that a plan was added, this that the added plan is current and has routes.
    EXPECT_FALSE(g_pCurrentPlanProject->m_routes.empty()) << c.name;
    EXPECT_EQ(log.codes.back(), kHubRefresh) << c.name;
    EXPECT_TRUE(CCarvelloApp::Instance().IsModified()) << c.name << ": the new plan is a change";
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello*")) << c.name;
  }
  // No failure; at most the notice of routes shortened as they joined the plan.
  for (const QString& message : prompts().messages)
    EXPECT_TRUE(message.startsWith(QStringLiteral("A plan keeps at most 99 points of each route")))
        << message.toStdString();
}

// A GPX file of waypoints and routes: the waypoints come in, and the user is told that the routes
// were not read. A file without routes (an rte of the root) comes in without a word.
TEST_F(CMainFrameTest, AnImportThatLeavesRoutesOutSaysSo) {
  // Two waypoints shared by the first two files, so the routes are the only difference between
  // them.
  const std::string points =
      "<wpt lat=\"46.1\" lon=\"14.5\"><name>Hut</name></wpt>"
      "<wpt lat=\"46.2\" lon=\"14.6\"><name>Pass</name></wpt>";
  // The third file has its rte inside the extensions of a waypoint. It is no route of the file, so
  // nothing is to be told about it.
  struct Case {
    const char* name;
    std::string body;
    bool told;
  };
  const Case cases[] = {
      {"both.gpx",
       points +
           "<rte><name>Loop</name><rtept lat=\"46.1\" lon=\"14.5\"/><rtept lat=\"46.2\" lon=\"14.6\"/></rte>",
       true},
      {"waypoints.gpx", points, false},
      {"extension.gpx", "<wpt lat=\"46.1\" lon=\"14.5\"><extensions><rte/></extensions></wpt>", false},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = tempPath() / c.name;
    // The unnamed stream is closed at the end of the statement, so the whole file is on disk
    // before the import opens it.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">" + c.body + "</gpx>";
    prompts().messages.clear();
    prompts().paths = {QPathText(file)};
    const size_t before = g_planProjects.size();
    frame.OnImportGpx();
    ASSERT_EQ(g_planProjects.size(), before + 1) << c.name << ": the waypoints came in";
    const std::vector<QString> told{
        QPathText(file) +
        QStringLiteral(" holds routes (<rte>) as well, which the import does not read: its "
                       "tracks (<trk>) and waypoints (<wpt>) were imported, its routes were "
                       "left out.")};
    // Compares the whole list, so a second message or a stray one in the silent cases fails as
    // well.
    EXPECT_EQ(prompts().messages, c.told ? told : std::vector<QString>{}) << c.name;
  }
}

TEST_F(CMainFrameTest, AFailedImportSaysSoWithTheFileAndTheReason) {
  // An empty string and no content are different cases: the first makes an empty file, the second
  // leaves the path without a file.
  struct Case {
    bool gpx;
    const char* name;
    std::optional<std::string> content;  // none: no such file
    QString reason;
  };
  // The column reported for cut.gpx lies one past the end of the text: its third line has 36
  // characters, two of them blanks, so the parser runs out at column 37. The two declared files
  // end differently: the KML one gets as far as the search for contents, the GPX one is refused
  // for its document type although its track could be read.
  const Case cases[] = {
      {true, "missing.gpx", std::nullopt, QStringLiteral("No such file or directory")},
      {false, "notes.kml", "no plan in here",
       QStringLiteral("the file is damaged: syntax error at line 1, column 1")},
      {true, "cut.gpx", "<?xml version=\"1.0\"?>\n<gpx>\n  <rte><rtept lat=\"46.1\" lon=\"14.5\">",
       QStringLiteral("the file is damaged: no element found at line 3, column 37")},
      {true, "empty.gpx", "", QStringLiteral("the file is empty")},
      {false, "empty-doc.kml", "<kml><Document/></kml>",
       QStringLiteral("it holds no route or placemark that Carvello can read")},
      {false, "declared.kml", "<?xml version=\"1.0\"?>\n<!DOCTYPE kml>\n<kml><Document/></kml>",
       QStringLiteral("it holds no route or placemark that Carvello can read")},
      {true, "routes.gpx",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\"><rte><name>Loop</name>"
       "<rtept lat=\"46.1\" lon=\"14.5\"/><rtept lat=\"46.2\" lon=\"14.6\"/></rte></gpx>",
       QStringLiteral("it holds routes (<rte>), which the import does not read: Carvello imports the tracks "
                      "(<trk>) and waypoints (<wpt>) of a GPX file")},
      {true, "declared.gpx",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx SYSTEM \"gpx.dtd\">\n<gpx version=\"1.1\" "
       "creator=\"t\"><trk><trkseg>"
       "<trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"46.2\" lon=\"14.6\"/></trkseg></trk></gpx>",
       QStringLiteral(
           "it declares a document type (<!DOCTYPE ...>), which Carvello does not read, so that no "
           "definition from outside the file can change what it holds; without that declaration the "
           "file can be imported")},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = tempPath() / c.name;
    // Tests whether there is content at all, not whether it is empty, so empty.gpx is written with
    // no bytes.
    if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
    prompts().messages.clear();
    prompts().paths = {QPathText(file)};
    c.gpx ? frame.OnImportGpx() : frame.OnImportKml();
    // One message per import, made of the failure line, the full path and the reason; the list was
    // cleared for this case above.
    EXPECT_EQ(prompts().messages,
              (std::vector<QString>{(c.gpx ? QStringLiteral("Failed to load GPX file!\n")
                                           : QStringLiteral("Failed to load KML file!\n")) +
                                    QPathText(file) + QStringLiteral(": ") + c.reason}))
        << c.name;
  }
}

TEST_F(CMainFrameTest, ExportWritesTheFileOrNamesTheOneItCouldNotWrite) {
  MakeRoute(g_pCurrentPlanProject, 3);
  const std::filesystem::path written = tempPath() / "plan.gpx";
  const std::filesystem::path unwritable = tempPath() / "no-folder" / "plan.kml";
  // The prompts hand the paths out in order: the first export gets the writable one, the second
  // the one whose folder does not exist.
  prompts().paths = {QPathText(written), QPathText(unwritable)};
  frame.OnExportGpx();
  EXPECT_TRUE(std::filesystem::exists(written));
  EXPECT_TRUE(prompts().messages.empty());
  frame.OnExportKml();
  ASSERT_EQ(prompts().messages.size(), 1u);
  // The message names the file once, then the reason.
  EXPECT_EQ(prompts().messages[0], QStringLiteral("Failed to export the plan to ") + QPathText(unwritable) +
                                       QStringLiteral("!\nNo such file or directory"));
  // A write that fails midway (a full disk) names the system's reason, which a probe afterwards
  // cannot see.
  const std::filesystem::path full = tempPath() / "full.gpx";
  prompts().paths = {QPathText(full)};
  {
    // The limit lasts only for this block, so it stops the export partway but not the files
    // written afterwards.
    const testsupport::FileSizeLimit limit(16);
    frame.OnExportGpx();
  }
  ASSERT_EQ(prompts().messages.size(), 2u);
  // The list still holds the KML failure at index 0, so this export's message is the second.
  EXPECT_EQ(prompts().messages[1], QStringLiteral("Failed to export the plan to ") + QPathText(full) +
                                       QStringLiteral("!\nFile too large"));
  // A failed export removes what it had begun to write, so no cut-off file is left that could pass
  // for a plan.
  EXPECT_FALSE(std::filesystem::exists(full));
}

TEST_F(CMainFrameTest, ReadingGivesTheMessageOfEachCode) {
  // An empty message means that the user is told nothing. That holds for success, for a cancel,
  // which the user asked for, and for 4, a code with no named constant in this table.
  struct Case {
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {LoggerResult::kOk, ""},
      {LoggerResult::kNoConnection, "Failed to connect GPS module!"},
      {LoggerResult::kNoValidAnswer,
       "The GPS module stopped answering during the read, so nothing was read. Check the connection and read again."},
      {LoggerResult::kReadFailed, "Failed to read data from GPS module!"},
      {4, ""},
      {LoggerResult::kProjectWriteFailed, "Failed to write data into current project!"},
      {LoggerResult::kNoData, "No data in device."},
      {LoggerResult::kHandshakeFailed, "Switch is not turned on or incompatible GPS device!"},
      {LoggerResult::kDestinationWriteFailed, "Failed to write destination list into device!"},
      {LoggerResult::kCancelled, ""},
  };
  for (const Case& c : cases) {
    // Only the code is set; the rest of the result keeps its defaults, so the text follows from
    // the code alone.
    PlanImportResult result;
    result.code = c.code;
    EXPECT_EQ(Q(CMainFrame::ReadMessage(result)), QString::fromLatin1(c.message)) << c.code;
  }
}

TEST_F(CMainFrameTest, UploadSelectsTheSharingPageAndHandsOverTheCurrentPlan) {
  CPlanProject* handed = nullptr;
  // The handler gets a reference and the test keeps its address, so the comparison below shows
  // that the current plan itself is handed over and not a copy.
  frame.SetUploadHandler([&handed](CPlanProject& project) { handed = &project; });
  EXPECT_TRUE(frame.UploadCurrentProject());
  EXPECT_EQ(handed, g_pCurrentPlanProject);
  EXPECT_EQ(frame.RightTabs()->currentIndex(), CMainFrame::kSharePage);
}

TEST_F(CMainFrameTest, TheMapRowsFollowTheHeightAtTheFirstShow) {
  frame.ActivateFrame();
  // The splitter has no usable height until the window has been laid out, so the test waits for it
  // before working out the expected rows.
  ASSERT_TRUE(waitFor([this] { return frame.Splitter()->height() > 0; }));
  const auto [top, bottom] = CMainFrame::RowHeights(frame.Splitter()->height());
  const QList<int> sizes = frame.Splitter()->sizes();
  ASSERT_EQ(sizes.size(), 2);
  // The lower row never goes below its minimum height, even where RowHeights gives it less.
  EXPECT_NEAR(sizes[1], std::max(bottom, CMainFrame::kLowerRowMinHeight), 2) << "rows " << top << "/" << bottom;
  // The sizes leave out the handle between the rows, so their sum falls a little short of the
  // splitter's height; the tolerance of 8 allows for it.
  EXPECT_NEAR(sizes[0] + sizes[1], top + bottom, 8);
}

TEST_F(CMainFrameTest, TheFirstWindowShowsMapTreeAndTabsWhole) {
  // Replaces the 1280 by 800 set by the fixture, so the frame is judged by the size it asks for
  // itself.
  frame.resize(frame.sizeHint());
  frame.ActivateFrame();
  ASSERT_TRUE(waitFor([this] { return frame.isVisible() && frame.Splitter()->height() > 0; }));
  const QSize screen = frame.screen()->availableGeometry().size();
  // On a screen smaller than the wanted size the screen is the measure: with 1024 available, a
  // width of 1024 is enough.
  EXPECT_GE(frame.width(), std::min(screen.width(), 1280));
  EXPECT_GE(frame.height(), std::min(screen.height(), 800));
  struct Pane {
    const char* name;
    QWidget* widget;
    QSize least;
  };
  const Pane panes[] = {
      {"tree", frame.TreePane(), QSize(150, 200)},
      {"map", frame.MapPane(), QSize(300, 200)},
      {"lower tabs", frame.LowerTabs(), QSize(300, CMainFrame::kLowerRowMinHeight)},
  };
  for (const Pane& pane : panes) {
    // The pane's corner is moved into the frame's coordinates, whatever widgets lie between them,
    // so a pane that is cut off at an edge shows up as not contained.
    const QRect shown(pane.widget->mapTo(&frame, QPoint(0, 0)), pane.widget->size());
    EXPECT_TRUE(frame.rect().contains(shown)) << pane.name;
    EXPECT_GE(shown.width(), pane.least.width()) << pane.name;
    EXPECT_GE(shown.height(), pane.least.height()) << pane.name;
  }
}

// close() returns true when the window accepts it. With the flag clear there is nothing to ask and
// no answer is queued.
TEST_F(CMainFrameTest, ClosingUnmodifiedAsksNothing) {
  frame.show();
  EXPECT_TRUE(frame.close());
  EXPECT_TRUE(prompts().messages.empty());
}

TEST_F(CMainFrameTest, YesWithAFailingSaveKeepsTheWindowAndTheStar) {
  frame.show();
  CCarvelloApp::Instance().SetModified(true);
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello*"));
  prompts().answers = {XMB::kIdYes};
  // The stored project's folder turned into a file: the save cannot copy the project back.
  std::filesystem::remove_all(tempPath() / "ws" / "plannerPrj");
  // A file now has the name of the folder, so the copy into it cannot succeed.
  temp().writeFile("ws/plannerPrj", "not a folder");
  EXPECT_FALSE(frame.close());
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello*"));
  // The question names the plans the save writes.
  EXPECT_TRUE(prompts().messages.front().startsWith(QStringLiteral("Save the changes to your plans?\n\n\"")))
      << prompts().messages.front().toStdString();
  // front() is the save question; the failing save adds its own message behind it.
  EXPECT_TRUE(prompts().messages.front().contains(u'"' + LangQString(g_pCurrentPlanProject->GetName()) + u'"'))
      << prompts().messages.front().toStdString();
  // The work is still unsaved after the failed save, so each further close asks again: Cancel
  // keeps the window, No lets it go without saving.
  prompts().answers = {XMB::kIdCancel};
  EXPECT_FALSE(frame.close());
  prompts().answers = {XMB::kIdNo};
  EXPECT_TRUE(frame.close());
}

// The stored project's folder is a file: no save can copy the workspace back.
class FailingSaveTest : public CMainFrameTest {
 protected:
  // Can be called again without mending first, since remove_all takes away a file as well as a
  // folder with contents.
  void BreakTheStoredProject() {
    std::filesystem::remove_all(tempPath() / "ws" / "plannerPrj");
    temp().writeFile("ws/plannerPrj", "not a folder");
  }
  // Expects the file left by BreakTheStoredProject: a plain remove would fail on a folder that
  // still has entries. The folder comes back empty, and the next save fills it.
  void MendTheStoredProject() {
    std::filesystem::remove(tempPath() / "ws" / "plannerPrj");
    std::filesystem::create_directory(tempPath() / "ws" / "plannerPrj");
  }
  // Asks for the failed step, the place and the outcome. Only the end of the path is compared,
  // since the temporary folder in front of it is not fixed.
  static bool SaysWhatFailed(const QString& message) {
    return message.contains(QStringLiteral("Failed to copy file - ")) &&
           message.contains(QStringLiteral("/ws/plannerPrj")) && message.contains(QStringLiteral("not saved"));
  }
};

TEST_F(FailingSaveTest, SaveWorkspaceSaysWhatFailedAndTriesAgainOnRetry) {
  frame.show();
  CCarvelloApp::Instance().SetModified(true);
  // Done once the frame is up, so it is the save that meets the broken folder and not the setup of
  // the workspace.
  BreakTheStoredProject();
  prompts().answers = {XMB::kIdCancel};
  frame.Action(CMainFrame::kCmdSaveWorkspace)->trigger();
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_TRUE(SaysWhatFailed(prompts().messages[0])) << prompts().messages[0].toStdString();
  // The style also carries other bits, such as the icon; the mask leaves just the set of buttons.
  EXPECT_EQ(prompts().styles[0] & XMB::kButtonSetMask, XMB::kRetryCancel);
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello*")) << "still unsaved";

  // Retry saves once more: it fails again and says so again.
  prompts().Reset();
  // Retry answers the first failure and starts a second save, whose failure is answered by Cancel.
  // That makes the two messages counted below.
  prompts().answers = {XMB::kIdRetry, XMB::kIdCancel};
  frame.Action(CMainFrame::kCmdSaveWorkspace)->trigger();
  EXPECT_EQ(prompts().messages.size(), 2u);
  // With the folder back the same command saves without a word.
  MendTheStoredProject();
  // Clears the two failures, so an empty list afterwards means that this save said nothing.
  prompts().Reset();
  frame.Action(CMainFrame::kCmdSaveWorkspace)->trigger();
  EXPECT_TRUE(prompts().messages.empty());
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Carvello"));
}

TEST_F(FailingSaveTest, ExitAfterAFailedSaveOffersTryAgainDiscardOrStay) {
  // The answers are those given to the failure boxes; the Yes to the first question is the same in
  // each case and is put in front below.
  struct Case {
    const char* name;
    std::vector<int> answers;  // after Yes to "Save changes?"
    bool closes;
  };
  const Case cases[] = {
      {"stay", {XMB::kIdCancel}, false},
      {"try again, fails again, stay", {XMB::kIdTryAgain, XMB::kIdCancel}, false},
      {"close without saving", {XMB::kIdContinue}, true},
  };
  for (const Case& c : cases) {
    // Each case has a window of its own beside the fixture's frame, since a case that closes its
    // window would leave none for the next.
    CMainFrame window;
    window.show();
    CCarvelloApp::Instance().SetModified(true);
    BreakTheStoredProject();
    prompts().Reset();
    prompts().answers = {XMB::kIdYes};
    prompts().answers.insert(prompts().answers.end(), c.answers.begin(), c.answers.end());
    EXPECT_EQ(window.close(), c.closes) << c.name;
    // One question plus one failure box per answer. For "try again, fails again, stay" that is 1 +
    // 2 = 3: the question, the first failure and the repeated one.
    ASSERT_EQ(prompts().messages.size(), 1 + c.answers.size()) << c.name;
    // Starts at 1 to pass over the save question, which has other text and buttons.
    for (size_t i = 1; i < prompts().messages.size(); ++i) {
      EXPECT_TRUE(SaysWhatFailed(prompts().messages[i])) << c.name;
      EXPECT_EQ(prompts().styles[i] & XMB::kButtonSetMask, XMB::kCancelTryContinue) << c.name;
    }
    // Staying keeps the work marked as unsaved, while closing without saving clears the mark, so
    // no later close asks about it again.
    EXPECT_EQ(CCarvelloApp::Instance().IsModified(), !c.closes)
        << c.name << ": a close without saving drops the work";
  }
}

}  // namespace
