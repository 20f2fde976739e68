/*
 * Tests the panes that write an HTML page to a file and show it in a web view. The first test
 * checks file names, turn order and bytes for the five pane classes; the others check that a page
 * is shown, that command addresses run while other addresses are not followed, and that a page is
 * shown from memory when its file fails. Pages load asynchronously, so the tests wait on
 * conditions, and use fixed pauses where nothing should happen.
 */
#include "velorit/ui/health/CHtmlInfoPane.h"

#include <QWebEngineSettings>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "velorit/ui/health/CItemInfoWeb.h"
#include "velorit/ui/health/CLapInfoWeb.h"
#include "velorit/ui/health/CSkiLapInfoWeb.h"
#include "velorit/ui/health/CWeightCtrlFitnessStatusWebInfo.h"
#include "velorit/ui/health/CWeightCtrlPaneWebInfo.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "FileSizeLimit.h"

namespace {

class CHtmlInfoPaneTest : public HealthFixture {
 protected:
  std::filesystem::path Workspace() const { return tempPath() / "ws"; }
  // Binary mode keeps the bytes as written, so the byte order mark and line ends can be compared
  // exactly.
  static std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// One row per pane class: the expected file name stem, a maker, the class's shared file counter
// and the expected caption.
struct PaneClass {
  const char* stem;
  std::function<std::unique_ptr<CHtmlInfoPane>()> make;
  PageFileRing& files;
  const char16_t* caption;
};

TEST_F(CHtmlInfoPaneTest, EachClassWritesItsOwnFiveFilesInTurnAsUtf16WithMark) {
  const std::vector<PaneClass> classes = {
      {"LapInfoTempFile", [] { return std::make_unique<CLapInfoWeb>(); }, CLapInfoWeb::Files(), u"Lap Info"},
      {"LapInfoTempFile", [] { return std::make_unique<CSkiLapInfoWeb>(); }, CSkiLapInfoWeb::Files(),
       u"Lap Info"},
      {"CalendarItemInfoTempFile", [] { return std::make_unique<CItemInfoWeb>(); }, CItemInfoWeb::Files(),
       u"Item Info"},
      {"WeightCtrlFitnessStatusInfoTempFile", [] { return std::make_unique<CWeightCtrlFitnessStatusWebInfo>(); },
       CWeightCtrlFitnessStatusWebInfo::Files(), u"Status Tracking Info"},
      {"WeightCtrlPaneInfoTempFile", [] { return std::make_unique<CWeightCtrlPaneWebInfo>(); },
       CWeightCtrlPaneWebInfo::Files(), u"Pane Info"},
  };
  // The counters belong to the classes and outlive the panes, so an earlier test may have moved
  // them; the expected names need a start at 0.
  for (const PaneClass& c : classes) c.files.ResetCounter();
  for (const PaneClass& c : classes) {
    SCOPED_TRACE(c.stem);
    // Two panes of one class share the counter.
    auto first = c.make();
    auto second = c.make();
    EXPECT_EQ(std::u16string(first->GetCaption()), c.caption);
    std::vector<std::string> names;
    // Six pages go through five files, even turns by the first pane and odd ones by the second.
    // The sixth page therefore lands in file 0 again.
    for (int i = 0; i < 6; ++i) {
      CHtmlInfoPane& pane = i % 2 ? *second : *first;
      // The accented letter checks a character outside ASCII, and the letter from 'a' to 'f' makes
      // the pages differ, so a stale file would be noticed.
      const std::u16string page = u"<html>\n<body>\u00e9" + QString::fromLatin1(c.stem).toStdU16String() +
                                  std::u16string(1, char16_t(u'a' + i)) + u"</body>\n</html>\n";
      ASSERT_TRUE(pane.PublishPage(page));
      const std::filesystem::path file(pane.GetPageUrl().toLocalFile().toStdString());
      names.push_back(file.filename().string());
      EXPECT_EQ(file.parent_path(), Workspace());
      // FF FE is the little-endian UTF-16 mark. The low byte follows first: U+00E9 becomes E9 00.
      std::string expected = "\xFF\xFE";
      for (char16_t unit : page) {
        expected.push_back(static_cast<char>(unit & 0xFF));
        expected.push_back(static_cast<char>(unit >> 8));
      }
      EXPECT_EQ(Bytes(file), expected);
    }
    const std::string s = c.stem;
    EXPECT_EQ(names, (std::vector<std::string>{s + "0.htm", s + "1.htm", s + "2.htm", s + "3.htm", s + "4.htm",
                                               s + "0.htm"}));
  }
  // The two lap panes write the same five names, each class counting its own turn.
  EXPECT_EQ(CLapInfoWeb::Files().NextNumber(), 1);
  EXPECT_EQ(CSkiLapInfoWeb::Files().NextNumber(), 1);
  EXPECT_FALSE(std::filesystem::exists(Workspace() / "SkiLapInfoTempFile0.htm"));
}

TEST_F(CHtmlInfoPaneTest, ThePaneShowsItsPageAndLoadsNothingRemote) {
  CLapInfoWeb pane;
  // The setting is checked before a page is published, so it has to be in place from construction.
  EXPECT_FALSE(pane.page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
  ASSERT_TRUE(pane.PublishPage(u"<html><body><p id='p'>Laps</p></body></html>"));
  ASSERT_TRUE(waitFor([&] { return ShowsPage(pane); }));
  EXPECT_EQ(PlainText(pane), QStringLiteral("Laps"));
  EXPECT_EQ(pane.GetCurrentUrl(), pane.GetPageUrl().toString());
}

TEST_F(CHtmlInfoPaneTest, CommandAddressesRunInAnyCaseAndNoOtherAddressIsFollowed) {
  CItemInfoWeb pane;
  pane.show();
  std::vector<CSportDate> edits, diets;
  pane.SetEditInfoFn([&](const CSportDate& day) { edits.push_back(day); });
  pane.SetEditDietFn([&](const CSportDate& day) { diets.push_back(day); });
  std::vector<QString> run;
  QObject::connect(&pane, &CHtmlInfoPane::PageCommandRun, [&](const QString& command) { run.push_back(command); });
  pane.ShowPage(CSportDate(2024, 5, 6), u"<html><body>day</body></html>");
  ASSERT_TRUE(waitFor([&] { return ShowsPage(pane); }));
  const QUrl shown = pane.GetPageUrl();
  // The address is set by script in the page, so it goes through the same navigation handling as
  // an address the page itself opens.
  auto go = [&](const char* address) {
    pane.page()->runJavaScript(QStringLiteral("window.location = '%1';").arg(QLatin1String(address)));
  };

  // The waits between the commands matter: a new navigation started too early could replace the
  // one still pending.
  go("cmd:editInfo");
  ASSERT_TRUE(waitFor([&] { return run.size() == 1; }));
  go("CMD:editInfo");
  ASSERT_TRUE(waitFor([&] { return run.size() == 2; }));
  go("cmd:editDietRecord");
  ASSERT_TRUE(waitFor([&] { return run.size() == 3; }));
  EXPECT_EQ(edits, (std::vector<CSportDate>{CSportDate(2024, 5, 6), CSportDate(2024, 5, 6)}));
  EXPECT_EQ(diets, std::vector<CSportDate>{CSportDate(2024, 5, 6)});

  // Near misses of the command form: no colon, leading colons and a longer scheme, then an
  // ordinary web address.
  for (const char* address : {"cmd", "::cmd", "cmdx:a", "http://127.0.0.1/"}) {
    SCOPED_TRACE(address);
    go(address);
    // There is no event to wait for when nothing should happen, so a fixed time is given.
    settle(300);
    EXPECT_EQ(run.size(), 3u) << "runs nothing";
    EXPECT_EQ(pane.page()->url(), shown) << "not followed";
  }
  EXPECT_EQ(edits.size(), 2u);

  // A frame inside the page is not the pane's page: its command addresses run nothing.
  pane.page()->runJavaScript(QStringLiteral(
      "var f = document.createElement('iframe');"
      " f.srcdoc = \"<script>location = 'cmd:editInfo';</scr\" + \"ipt>\"; document.body.appendChild(f);"));
  settle(500);
  EXPECT_EQ(run.size(), 3u) << "a frame's command runs nothing";
  EXPECT_EQ(edits.size(), 2u);
  go("cmd:editDietRecord");
  // Shows that the frame's refusal has not switched off commands for the page.
  ASSERT_TRUE(waitFor([&] { return run.size() == 4; })) << "the page itself still sends commands";
}

// A page whose file cannot be written, or cannot be loaded (under a file size limit the page engine
// cannot make its buffers either), is shown from memory without a box: its commands run and no other
// address is followed; the next page that can be shown from its file is shown from there again.
TEST_F(CHtmlInfoPaneTest, APageWhoseFileCannotBeWrittenOrLoadedIsShownFromMemoryWithItsCommands) {
  // One way to make the page file fail; written tells whether writing the file still succeeds and
  // just the loading fails.
  struct Case {
    const char* name;
    std::function<void()> block;
    bool written;
  };
  // Held outside the cases so that the second case can set the limit and the loop can lift it
  // before the next page.
  std::optional<testsupport::FileSizeLimit> limit;
  const Case cases[] = {
      {"unwritable", [&] { std::filesystem::create_directories(Workspace() / "CalendarItemInfoTempFile0.htm" / "x"); },
       false},
      {"size limit", [&] { limit.emplace(1'024'000); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CItemInfoWeb pane;
    pane.show();
    std::vector<CSportDate> edits;
    pane.SetEditInfoFn([&](const CSportDate& day) { edits.push_back(day); });
    CItemInfoWeb::Files().ResetCounter();
    // Clears what an earlier case left under that name, so block alone decides what goes wrong.
    std::filesystem::remove_all(Workspace() / "CalendarItemInfoTempFile0.htm");
    c.block();
    // Closes a box if one does appear, so the test fails at the check below instead of hanging.
    OnNextModal([](QWidget* modal) { modal->close(); });
    pane.ShowPage(CSportDate(2024, 5, 6), u"<html><body>day</body></html>");
    ASSERT_TRUE(waitFor([&] { return !pane.IsLoading() && PlainText(pane) == QStringLiteral("day"); }));
    EXPECT_FALSE(ModalHandled()) << "no box";
    // An error is expected when the file could not be written, and none when writing succeeded.
    EXPECT_EQ(pane.GetLastError().isEmpty(), c.written) << pane.GetLastError().toStdString();
    // A page shown from memory has no file address, yet still counts as the pane's own.
    EXPECT_TRUE(pane.GetPageUrl().isEmpty());
    EXPECT_TRUE(pane.ShowsOwnPage());

    auto go = [&](const char* address) {
      pane.page()->runJavaScript(QStringLiteral("window.location = '%1';").arg(QLatin1String(address)));
    };
    go("cmd:editInfo");
    ASSERT_TRUE(waitFor([&] { return edits.size() == 1; }));
    EXPECT_EQ(edits[0], CSportDate(2024, 5, 6));
    go("http://127.0.0.1/");
    settle(300);
    EXPECT_EQ(PlainText(pane), QStringLiteral("day")) << "not followed";

    // Does nothing in the first case, where no limit was set.
    limit.reset();
    pane.ShowPage(CSportDate(2024, 5, 7), u"<html><body>next</body></html>");
    ASSERT_TRUE(waitFor([&] { return ShowsPage(pane); }));
    EXPECT_EQ(PlainText(pane), QStringLiteral("next"));
    // The failed page used up number 0, so the next one goes to file 1, away from the blocked
    // name.
    EXPECT_EQ(pane.GetPageUrl(),
              QUrl::fromLocalFile(QString::fromStdString((Workspace() / "CalendarItemInfoTempFile1.htm").string())));
    EXPECT_TRUE(pane.GetLastError().isEmpty());
  }
}

}  // namespace
