/*
 * Checks the summary window, which writes each page as a file into the workspace folder and loads
 * it into a web page, or shows it from memory when the file cannot be written or loaded. A link in
 * the page travels from the window to its owner, which calls ShowPage for another tab. File names
 * and addresses can be checked as soon as ShowPage returns, but loading and link handling finish
 * later in the event loop and have to be waited for.
 */
#include <QWebEnginePage>

#include <filesystem>
#include <fstream>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/CActSummaryPropWnd.h"
#include "velorit/CRegistrySetting.h"
#include "FileSizeLimit.h"
#include "PageTestSupport.h"
#include "TempFolder.h"
#include "duUnits.h"

namespace {

namespace fs = std::filesystem;

// The dialog's side: SetPage with an equal index does nothing, another shows that page.
class FakeOwner : public SummaryPageOwner_V {
 public:
  // Each request is recorded, also one for the page already shown, so a test can tell an ignored
  // request from one that never came. Another index keeps the current track and only changes the
  // page.
  void SetPage(int pageIndex) override {
    asked.push_back(pageIndex);
    if (!window || pageIndex == window->PageIndex()) return;
    window->ShowPage(window->Track(), pageIndex);
  }
  // Borrowed. While it is null, requests are only recorded.
  CActSummaryPropWnd* window = nullptr;
  std::vector<int> asked;
};

class ActSummaryPropWndTest : public ActivityFixture {
 protected:
  ActSummaryPropWndTest() {
    // The counters belong to the class and outlive a window, so without the reset the file names
    // would depend on the tests run before.
    CActSummaryPropWnd::ResetFileCounters();
    owner.window = &window;
    window.SetImageFolder(
        QString::fromStdString((fs::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"));
    window.resize(800, 600);
  }
  // The hooks outlive the fixture and capture locals of a test body, so they are taken out again.
  ~ActSummaryPropWndTest() override { SetActivityDialogHooks({}); }

  fs::path Workspace() const { return fs::path(db.GetWorkspaceFolder()); }
  std::string FileOf(const QString& address) const { return QUrl(address).fileName().toStdString(); }
  // False while a load is running, so it is meant to be polled through waitFor, not asked once
  // after ShowPage.
  bool Shows(const QString& address) const {
    return !window.IsLoading() && DocumentLoaded(*window.page(), QUrl(address));
  }
  // Navigates the page shown to the address as a link of the page would.
  void Follow(const char* address) {
    // The address goes into a quoted script string as it is, so it must not contain a single
    // quote.
    window.RunScript(QStringLiteral("window.location.href = '%1';").arg(QLatin1String(address)));
  }

  // The owner is declared before the window, whose initializer takes its address, and so is also
  // destroyed after it.
  FakeOwner owner;
  CActSummaryPropWnd window{&owner};
};

TEST_F(ActSummaryPropWndTest, EachPageKindCyclesThroughItsOwnFiveFiles) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  std::vector<std::string> files;
  // Six calls are one more than the files of a kind, so the last one returns to number 0.
  for (int i = 0; i < 6; ++i) {
    window.ShowPage(ride, 0);
    files.push_back(FileOf(window.LastPageAddress()));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"SummaryTableTemp0.htm", "SummaryTableTemp1.htm",
                                             "SummaryTableTemp2.htm", "SummaryTableTemp3.htm",
                                             "SummaryTableTemp4.htm", "SummaryTableTemp0.htm"}));
  // Each kind counts for itself: the other four start at 0 although the summary has already been
  // written six times.
  const char* firsts[] = {nullptr, "TimeTableTemp0.htm", "DistanceTableTemp0.htm", "SpeedTableTemp0.htm",
                          "ElevationTableTemp0.htm"};
  for (int page = 1; page < 5; ++page) {
    window.ShowPage(ride, page);
    EXPECT_EQ(FileOf(window.LastPageAddress()), firsts[page]);
  }
  // UTF-16LE with its mark, in the workspace folder.
  std::ifstream in(Workspace() / "TimeTableTemp0.htm", std::ios::binary);
  char mark[2] = {};
  in.read(mark, 2);
  EXPECT_EQ(static_cast<unsigned char>(mark[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(mark[1]), 0xFE);
  EXPECT_TRUE(waitFor([&] { return Shows(window.LastPageAddress()); }));
}

TEST_F(ActSummaryPropWndTest, AnIndexOutsideTheFivePagesBuildsNothingAlsoOnRebuilds) {
  window.ShowPage(nullptr, 0);
  const QString shown = window.LastPageAddress();
  window.ShowPage(nullptr, 7);
  // The index is kept although no page belongs to it. The rebuilds below therefore ask for page 7
  // again and must also leave the address alone.
  EXPECT_EQ(window.PageIndex(), 7);
  EXPECT_EQ(window.LastPageAddress(), shown);
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, uint16_t{0});
  GetAppMsgHub().Broadcast(-1, kAppHubDistanceUnitChanged, 0);
  EXPECT_EQ(window.LastPageAddress(), shown);
  // Only page 0 was built, and once: it used number 0 and has 1 next, while the other kinds have
  // not used a number.
  for (int page = 0; page < 5; ++page) EXPECT_EQ(CActSummaryPropWnd::NextFileNumber(page), page == 0 ? 1 : 0);
}

TEST_F(ActSummaryPropWndTest, LanguageAndUnitChangesRebuildThePageShown) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  window.ShowPage(ride, 2);
  CRegistrySetting::g_SetDistanceUnit(1);
  int32_t unit = 1;
  GetAppMsgHub().Broadcast(-1, kAppHubDistanceUnitChanged, unit);
  // The first ShowPage wrote number 0, and each broadcast rebuilds the page once: number 1 for the
  // unit, number 2 for the language.
  EXPECT_EQ(FileOf(window.LastPageAddress()), "DistanceTableTemp1.htm");
  EXPECT_EQ(duUnits_C::Instance().GetDistanceSystem(), 1);
  uint16_t language = 1033;
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(FileOf(window.LastPageAddress()), "DistanceTableTemp2.htm");
  EXPECT_EQ(window.Track(), ride);
  // The setting lives outside the window, so it is put back for later tests. The checks above are
  // EXPECTs, which do not leave the test early, so this line is reached even when one fails.
  CRegistrySetting::g_SetDistanceUnit(0);
}

TEST_F(ActSummaryPropWndTest, SwitchAndEditAddressesAreCaughtWholeAndCaseSensitively) {
  std::vector<std::string> opened;
  ActivityDialogHooks_S hooks;
  hooks.editProperties = [&](CSportTrack*, QWidget*) { opened.push_back("properties"); };
  hooks.editEquipment = [&](CSportTrack*, QWidget*) { opened.push_back("equipment"); };
  SetActivityDialogHooks(hooks);
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  window.ShowPage(ride, 0);
  struct Case {
    const char* address;
    bool caught;
  };
  const Case cases[] = {{"switch:SummaryTab", true},   {"switch:TimeTab", true},
                        {"switch:DistanceTab", true},  {"switch:SpeedTab", true},
                        {"switch:ElevationTab", true}, {"switch:timetab", false},
                        {"cmd:editInfo", true},        {"cmd:editEquip", true},
                        {"cmd:editinfo", false},       {"", false}};
  for (const Case& c : cases) {
    bool cancel = false;
    const QString address = QString::fromLatin1(c.address);
    // The handlers are tried in turn and the first one that knows the address ends the chain, so
    // cancel is set by the handler that caught it.
    const bool caught = window.HandleSwitchLink(address, &cancel) ||
                        window.HandleEditInfoLink(address, &cancel) ||
                        window.HandleEditEquipLink(address, &cancel);
    EXPECT_EQ(caught, c.caught) << c.address;
    EXPECT_EQ(cancel, c.caught) << c.address;
  }
  // The calls to owner and hooks can come after the handlers have returned. The result is not
  // checked here because the comparisons below show what arrived.
  waitFor([&] { return owner.asked.size() == 5 && opened.size() == 2; });
  // The five tab addresses lead to pages 0 to 4 in order, and the address in the wrong case added
  // nothing.
  EXPECT_EQ(owner.asked, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(opened, (std::vector<std::string>{"properties", "equipment"}));
  // Without an owner no address is acted on.
  CActSummaryPropWnd alone(nullptr);
  bool cancel = false;
  EXPECT_FALSE(alone.HandleSwitchLink(QStringLiteral("switch:TimeTab"), &cancel));
  EXPECT_FALSE(alone.HandleEditInfoLink(QStringLiteral("cmd:editInfo"), &cancel));
  // Cancel stays false, so a caller would let the navigation go on.
  EXPECT_FALSE(cancel);
}

TEST_F(ActSummaryPropWndTest, ALinkOfThePageShownIsCancelledAndAnotherTabShowsItsPage) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  window.show();
  window.ShowPage(ride, 0);
  const QString summary = window.LastPageAddress();
  ASSERT_TRUE(waitFor([&] { return Shows(summary); }));
  Follow("switch:SummaryTab");
  ASSERT_TRUE(waitFor([&] { return !owner.asked.empty(); }));
  EXPECT_EQ(owner.asked, std::vector<int>{0});
  // The owner was asked for the page already shown and did nothing, so no new file was written.
  EXPECT_EQ(window.LastPageAddress(), summary);
  // The cancelled navigation must leave the document in place, not a blank or failed page.
  EXPECT_TRUE(waitFor([&] { return Shows(summary); })) << window.page()->url().toString().toStdString();
  Follow("switch:TimeTab");
  ASSERT_TRUE(waitFor([&] { return FileOf(window.LastPageAddress()) == "TimeTableTemp0.htm"; }));
  EXPECT_TRUE(waitFor([&] { return Shows(window.LastPageAddress()); }));
  // A tab address in the wrong case is no tab: it is neither caught nor shown.
  Follow("switch:timetab");
  // That something does not happen cannot be waited for, so the event loop simply runs for 300 ms.
  waitFor([] { return false; }, 300);
  EXPECT_EQ(owner.asked, (std::vector<int>{0, 1}));
  EXPECT_TRUE(Shows(window.LastPageAddress()));
}

// A page file that cannot be written (a full disk) is no reason to keep the figures shown before:
// the new page is shown from memory, and nothing is left beside the file.
TEST_F(ActSummaryPropWndTest, APageFileThatCannotBeWrittenIsShownFromMemory) {
  CSportTrack* ride = MakeActivity(u"Morning ride", 5);
  CSportTrack* other = MakeActivity(u"Evening ride", 5);
  window.ShowPage(ride, 0);
  // The first ride has to be on screen before the failure, or its absence afterwards would prove
  // nothing.
  ASSERT_TRUE(waitFor([&] { return Shows(window.LastPageAddress()); }));
  // A folder where the next page file would go makes the write fail.
  fs::create_directories(Workspace() / "SummaryTableTemp1.htm" / "inside");
  // The first page used number 0, so this one wants SummaryTableTemp1.htm, where the folder
  // stands.
  window.ShowPage(other, 0);
  // An empty address means that the page shown does not come from a file.
  EXPECT_TRUE(window.LastPageAddress().isEmpty());
  QString text;
  ASSERT_TRUE(waitFor([&] {
    text = PagePlainText(*window.page());
    return !window.IsLoading() && text.contains(QStringLiteral("Evening ride"));
  })) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Morning ride")));
  // The page is written under the .part name first, so a failed write has to remove that file as
  // well.
  EXPECT_FALSE(fs::exists(Workspace() / "SummaryTableTemp1.htm.part"));
}

// Under a file size limit (ulimit -f) the page file is written whole, but the page engine cannot
// make the buffers it loads a file through (they count against the limit too): the page is shown
// from memory instead of the engine's error page.
TEST_F(ActSummaryPropWndTest, APageFileThatCannotBeLoadedUnderAFileSizeLimitIsShownFromMemory) {
  CSportTrack* ride = MakeActivity(u"Morning ride", 5);
  // The limit is set only after the activity has been made, so it applies to the page and not to
  // that preparation.
  const testsupport::FileSizeLimit limit(1'024'000);
  window.ShowPage(ride, 0);
  const fs::path file = Workspace() / "SummaryTableTemp0.htm";
  // The file is there, so the fallback below comes from loading and not from a failed write.
  ASSERT_TRUE(fs::exists(file));
  QString text;
  EXPECT_TRUE(waitFor([&] {
    text = PagePlainText(*window.page());
    return !window.IsLoading() && text.contains(QStringLiteral("Morning ride"));
  })) << text.toStdString();
  // Checked after the wait, because the window learns only during loading that the file cannot be
  // used.
  EXPECT_TRUE(window.LastPageAddress().isEmpty());
}

TEST_F(ActSummaryPropWndTest, ALinkPlantedAtAPageFileNameIsReplacedAndTheFileItNamesKept) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  const testsupport::TempFolder outside;
  const fs::path kept = outside.writeFile("kept.txt", "outside");
  // The fixture has reset the counters, so this is the very name the first summary page will use.
  fs::create_symlink(kept, Workspace() / "SummaryTableTemp0.htm");
  window.ShowPage(ride, 0);
  EXPECT_FALSE(window.LastPageAddress().isEmpty());
  // Writing through the link would have changed this file; the page takes the link's place
  // instead.
  EXPECT_EQ(testsupport::TempFolder::readFile(kept), "outside");
  EXPECT_FALSE(fs::is_symlink(Workspace() / "SummaryTableTemp0.htm"));
  EXPECT_TRUE(waitFor([&] { return Shows(window.LastPageAddress()); }));
}

}  // namespace
