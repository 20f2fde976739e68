/*
 * Checks the HTML of the lap page, from the order of its rows and the text of its durations up to
 * complete tables. BuildLapInfoPage gets a shown track with named compared tracks, a look and the
 * install folder, and returns the page as one string. The tests take labels, body or rows out of
 * that string with regular expressions, so they depend on its exact tabs, line breaks and class
 * names. One test also loads the page into the real pane. Analyses keep their laps and reference
 * between calls, and the unit system is shared, so both are set up before a page is built.
 */
#include "velorit/ui/lapanalysis/LapInfoPage.h"

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/ui/health/CLapInfoWeb.h"
#include "velorit/CSportSplitValue.h"
#include "velorit/ui/lapanalysis/tests/LapFixture.h"
#include "velorit/ui/lapanalysis/LapInfoExport.h"

using laptest::ByKm;
using laptest::ByLapPoints;
using laptest::Count;

namespace {

class LapInfoPageTest : public LapFixture {
 protected:
  static std::u16string Page(const LapTrackSet_S& set, const LapPageLook_S& look = LapPageLook_S::kCycling) {
    return BuildLapInfoPage(set, look, utWString_C(u"/opt/velorit"));
  }
  // The labels of the rows of the page's first table, in order.
  static QStringList RowLabels(const std::u16string& page) {
    const QString text = QString::fromStdU16String(page);
    // Cutting at the end of the first table keeps the labels from repeating, since a page by lap
    // points lists the same laps in four tables.
    const int end = text.indexOf(QStringLiteral("</TBODY></TABLE>"));
    QStringList labels;
    // The pattern starts at the row tag and so takes just the first cell of a row. Header cells
    // carry an id after noWrap and don't match.
    static const QRegularExpression row(QStringLiteral("\t<TR>\n\t<TD class=\\w+ noWrap>([^<]*)</TD>"));
    for (auto it = row.globalMatch(text.left(end)); it.hasNext();) labels << it.next().captured(1);
    return labels;
  }
  static QString Body(const std::u16string& page) {
    const QString text = QString::fromStdU16String(page);
    // 7 is the length of the body tag with its line break, so the text starts right behind them.
    const int start = text.indexOf(QStringLiteral("<body>\n")) + 7;
    return text.mid(start, text.indexOf(QStringLiteral("</body>")) - start);
  }
};

}  // namespace

TEST(LapRows, InterleavedOverTheTracks) {
  using R = LapRowRef_S;
  // The two numbers are the lap counts of the tracks, and each result pairs a track with a lap,
  // both from 0. Lap by lap the tracks take turns; after lap 2 track 0 has run out and track 1
  // goes on alone.
  EXPECT_EQ(InterleavedLapRows(std::vector<size_t>{3, 5}),
            (std::vector<R>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {1, 3}, {1, 4}}));
  // A track without laps gives no row but keeps its index, so the third track is still 2.
  EXPECT_EQ(InterleavedLapRows(std::vector<size_t>{2, 0, 1}), (std::vector<R>{{0, 0}, {2, 0}, {0, 1}}));
  EXPECT_TRUE(InterleavedLapRows(std::vector<size_t>{0}).empty());
}

TEST(LapRows, DurationsInTotalMinutes) {
  const struct {
    // Ticks are 100 ns long, 10,000,000 to the second. In the first case 3723 s are 62 minutes and
    // 3 seconds, and the 4,560,000 ticks left over are 456 ms.
    int64_t ticks;
    const char16_t* format;
    // The sign must go with the format: null where the format has no %s, a text, even an empty
    // one, where it starts with %s. The ticks themselves stay positive.
    const char16_t* sign;
    const char16_t* text;
  } cases[] = {
      {(3600 + 2 * 60 + 3) * 10'000'000LL + 4'560'000, u"%02d:%02d <small>%03d</small>", nullptr, u"62:03 <small>456</small>"},
      {1'234 * 10'000LL, u"%s%02d:%02d %03d", u"-", u"-00:01 234"},
      {0, u"%s%02d:%02d %03d", u"", u"00:00 000"},
      {125 * 60 * 10'000'000LL, u"%02d:%02d %03d", nullptr, u"125:00 000"},
  };
  // There is no hour field, so minutes run on past 59, and past two digits too: 125 minutes give
  // 125:00.
  for (const auto& c : cases) EXPECT_EQ(LapDurationText(c.ticks, c.format, c.sign), c.text);
}

TEST_F(LapInfoPageTest, ComparedLapsInterleaveUnderTheirNames) {
  auto shown = ByKm(2.95);
  auto other = ByKm(4.95);
  ASSERT_EQ(shown->GetLaps().size(), 3u);
  ASSERT_EQ(other->GetLaps().size(), 5u);
  const std::u16string page = Page({shown.get(), {{utWString_C(u"Other ride"), other.get()}}});
  EXPECT_EQ(RowLabels(page), (QStringList{"1", "C1:1", "2", "C1:2", "3(best)", "C1:3", "C1:4", "C1:5(best)"}));
  EXPECT_NE(page.find(u"<p><H5> \nC1: Other ride<br>\n</H5></p>\n"), std::u16string::npos);
  // Six header cells mean one table with one header for both tracks, not a table for each.
  EXPECT_EQ(Count(page, u"<TD class=data_header noWrap id="), 6u);
}

TEST_F(LapInfoPageTest, ReferenceLapIsBlueAndBestLapOrange) {
  auto shown = ByKm(3.95);
  ASSERT_EQ(shown->GetLaps().size(), 4u);
  // Index 1 is the lap labelled 2. The ride of 3.95 km ends in a lap of 0.95 km, which is the best
  // and faster than this reference, so both markings appear on different rows.
  shown->SetRefLap(shown->GetLaps()[1].get());
  const std::u16string page = Page({shown.get(), {}});
  const QString text = QString::fromStdU16String(page);
  EXPECT_TRUE(text.contains(QStringLiteral("\t<TD class=data_selected noWrap>2</TD>")));
  EXPECT_TRUE(text.contains(QStringLiteral("\t<TD class=data_best noWrap>4(best)</TD>")));
  EXPECT_TRUE(text.contains(QStringLiteral("\t<TD class=data noWrap>1</TD>")));
  EXPECT_TRUE(text.contains(QStringLiteral("color:#ffffff; background-color:#0000ff;")));
  EXPECT_TRUE(text.contains(QStringLiteral("color:#ff6633;")));
  // The reference lap's own difference is zero; the faster best lap's is negative.
  EXPECT_TRUE(text.contains(QStringLiteral("<TD class=data_selected noWrap>00:00 <small>000</small></TD>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<TD class=data_best noWrap>-00:")));
  // The header row and each lap's row end with their last cell.
  EXPECT_EQ(Count(page, u"</TD></TR>\n"), 5u);
  EXPECT_EQ(Count(page, u"\t</TR>\n"), 0u);
}

TEST_F(LapInfoPageTest, WithoutLapsOnlyTheMessageAndWithoutKindNothing) {
  CSportLapAnalysis none(nullptr, laptest::Source({}));
  none.ByDistance(1.0);
  auto other = ByKm(2.0);
  // The shown track decides: its message stands alone even though the compared ride has laps.
  EXPECT_EQ(Body(Page({&none, {{utWString_C(u"x"), other.get()}}})),
            QStringLiteral("<SPAN style=\"FONT-WEIGHT: bold\">This activity does not have any lap information.</SPAN> \n"));
  CSportLapAnalysis unbuilt(nullptr, laptest::Source({}));
  EXPECT_TRUE(Body(Page({&unbuilt, {}})).isEmpty());
  EXPECT_TRUE(Body(Page({})).isEmpty());
}

TEST_F(LapInfoPageTest, SkiingLookAndEncodedBackground) {
  auto shown = ByKm(1.5);
  const std::u16string ski = Page({shown.get(), {}}, LapPageLook_S::kSkiing);
  EXPECT_NE(ski.find(u"background-color:rgb(70 130 180);"), std::u16string::npos);
  // The spelling SkiBackgroud is the picture's real file name, so the page must use it as it
  // stands.
  EXPECT_NE(ski.find(u"url(\"file:///opt/velorit/bitmap/SkiBackgroud.jpg\")"), std::u16string::npos);
  // The folder has a space, quotes, brackets and an apostrophe, and a slash at its end. A bare
  // double quote would end the url text in the style sheet, so these characters must arrive
  // percent-encoded, and the last slash must not be doubled before bitmap.
  const std::u16string cycling =
      BuildLapInfoPage({shown.get(), {}}, LapPageLook_S::kCycling, utWString_C(u"/opt/my \"velo\" (1)'s/"));
  EXPECT_NE(cycling.find(u"url(\"file:///opt/my%20%22velo%22%20%281%29%27s/bitmap/CarbonBackground.jpg\"); \n"),
            std::u16string::npos);
  EXPECT_NE(cycling.find(u"background-color:rgb(82,81,82);"), std::u16string::npos);
}

TEST_F(LapInfoPageTest, LapPointTablesTakeTheirColumnsFromTheFirstLap) {
  // Every lap ends in a split; split points inside a lap add one each.
  struct Case {
    const char* name;
    std::vector<double> splits;
    // Header columns come from the first lap, from 0.1 to 1.1 km. With splits at 1.6 and 2.6 km it
    // has none inside, so the tables get one split column although the later laps have two splits.
    size_t splitColumns;
    // Label, time and difference take three cells, and each split of the lap itself adds one. In
    // the second case the last row therefore has 5 cells under a header of 4.
    size_t lastRowCells;  // of the last lap's row in the point speed table
  } cases[] = {{"no split points", {}, 1, 4}, {"first lap with fewer splits", {1.6, 2.6}, 1, 5},
               {"a split point in every lap", {0.6, 1.6, 2.6}, 2, 5}};
  for (const Case& c : cases) {
    auto laps = ByLapPoints(c.splits);
    ASSERT_EQ(laps->GetLaps().size(), 3u) << c.name;
    const std::u16string page = Page({laps.get(), {}});
    EXPECT_EQ(Count(page, u"<H3>    "), 4u) << c.name;
    EXPECT_NE(page.find(u"<H3>    Sector View (Split-to-Split)</H3>\n"), std::u16string::npos) << c.name;
    // The speed table has six columns; the sector, split and point tables have three fixed ones
    // and the splits. That makes 18 header cells with one split column and 21 with two.
    EXPECT_EQ(Count(page, u"<TD class=data_header noWrap id="), 6 + 3 * (3 + c.splitColumns)) << c.name;
    EXPECT_EQ(Count(page, u"id=Sector2>Point2</TD>"), c.splitColumns > 1 ? 1u : 0u) << c.name;
    // The speed table's rows end with their last cell; the split tables' rows on a line of their own.
    EXPECT_EQ(Count(page, u"</TD></TR>\n"), 4u) << c.name;
    EXPECT_EQ(Count(page, u"</TD>\n\t</TR>\n"), 9u) << c.name;
    // Searching from the end finds the last heading, hence the point speed table, and in it the
    // row of the last lap.
    const std::u16string lastTable = page.substr(page.rfind(u"<H3>"));
    const std::u16string lastRow = lastTable.substr(lastTable.rfind(u"\t<TR>\n"));
    EXPECT_EQ(Count(lastRow, u"<TD class="), c.lastRowCells) << c.name;
    EXPECT_NE(page.find(u">1-2</TD>"), std::u16string::npos) << c.name;
  }
}

TEST_F(LapInfoPageTest, ComparedNamesStayTextInTheShownPage) {
  auto shown = ByKm(1.5);
  auto other = ByKm(1.5);
  // The name closes a cell, carries a script that would start a page command, and ends in an
  // ampersand. Written unescaped, it would become part of the page instead of its text.
  const char16_t* name = u"</td><script>location='cmd:x'</script>&";
  const std::u16string page = Page({shown.get(), {{utWString_C(name), other.get()}}});
  EXPECT_NE(page.find(u"C1: &lt;/td&gt;&lt;script&gt;location=&#39;cmd:x&#39;&lt;/script&gt;&amp;<br>"),
            std::u16string::npos);
  CLapInfoWeb pane;
  pane.resize(600, 400);
  int commands = 0;
  // The counter is connected before the page is published, so that a command run while loading
  // would be counted.
  QObject::connect(&pane, &CHtmlInfoPane::PageCommandRun, [&](const QString&) { ++commands; });
  ASSERT_TRUE(pane.PublishPage(page));
  ASSERT_TRUE(waitFor([&] { return ShowsPage(pane); }));
  // That nothing happens can't be waited for, so the shown page gets some extra time in which a
  // command could still arrive.
  settle(200);
  EXPECT_TRUE(PlainText(pane).contains(QString::fromStdU16String(std::u16string(u"C1: ") + name)));
  EXPECT_EQ(commands, 0);
}

namespace {

// Each row of the page's tables as "class: cell|cell|...", in page order.
std::vector<std::string> TableRows(const std::u16string& page) {
  const QString text = QString::fromStdU16String(page);
  // The optional line break and tab let one pattern match both row endings, the speed table's on
  // the last cell's line and the split tables' on a line of their own. Header cells have an id and
  // stay out.
  static const QRegularExpression row(
      QStringLiteral("\t<TR>\n((?:\t<TD class=\\w+ noWrap>.*</TD>\n?)+)\t?</TR>"));
  // The dot doesn't cross a line break and each cell has its own line, so the greedy match ends at
  // its own cell and keeps the small tags inside.
  static const QRegularExpression cell(QStringLiteral("<TD class=(\\w+) noWrap>(.*)</TD>"));
  std::vector<std::string> rows;
  for (auto it = row.globalMatch(text); it.hasNext();) {
    QString line;
    for (auto c = cell.globalMatch(it.next().captured(1)); c.hasNext();) {
      const auto match = c.next();
      // The line is empty just before the first cell, so that cell's class names the row and later
      // cells get a bar. The classes of later cells are not compared.
      line += line.isEmpty() ? match.captured(1) + QStringLiteral(": ") : QStringLiteral("|");
      line += match.captured(2);
    }
    rows.push_back(line.toStdString());
  }
  return rows;
}

}  // namespace

TEST_F(LapInfoPageTest, EveryCellOfTheTablesInBothUnitSystems) {
  // A shown ride with changes of pace and a stop, and a compared one logged every 1.25 s, in half
  // kilometre laps (lap 3 the reference) and in minute laps; three laps between lap points.
  sporttest::TrackBuilder ride;
  // About 333 m, 875 m and 667 m at three speeds make some 1.88 km, or four laps by distance. The
  // fast stretch makes lap 2 the best, and the stop falls into lap 3, whose lowest speed is 0.50
  // km/h.
  ride.Ride(40, 30).Ride(70, 45).Stay(5).Ride(100, 24);
  sporttest::TrackBuilder other;
  // The first number counts steps, not seconds: 96 steps of 1.25 s are 120 s, or 1.1 km at 33
  // km/h, and 72 steps are 90 s, or 1.0 km at 40 km/h. The 2.1 km give four half kilometre laps
  // and a short fifth, which is the best.
  other.Ride(96, 33, 1.25).Ride(72, 40, 1.25);
  auto shown = std::make_unique<CSportLapAnalysis>(nullptr, laptest::Source(ride.points));
  auto compared = std::make_unique<CSportLapAnalysis>(nullptr, laptest::Source(other.points));
  auto points = ByLapPoints({0.6, 1.6, 2.6});
  const auto byDistance = [&] {
    shown->ByDistance(0.5);
    compared->ByDistance(0.5);
    // Differences are taken from lap 3 with its 56 s: lap 1 with 54 s shows -00:02, lap 2 with 40
    // s -00:16 and lap 4 with 64 s 00:08. The compared ride has no reference set and shows zero
    // throughout.
    shown->SetRefLap(shown->GetLaps()[2].get());
    return LapTrackSet_S{shown.get(), {{utWString_C(u"Other"), compared.get()}}};
  };
  const auto byTime = [&] {
    // Building by time replaces the laps by distance in the same objects, and the reference set
    // there doesn't carry over: no row is expected as selected. The best lap is now the one with
    // the most distance, 1.3 km against 0.4 and 0.2.
    shown->ByTime(1);
    compared->ByTime(1);
    return LapTrackSet_S{shown.get(), {{utWString_C(u"Other"), compared.get()}}};
  };
  // Each lap is 1 km in 100 s with a split halfway. Sectors count from split to split, 00:50 and
  // 00:50, while splits count from the start of the lap, 00:50 and 01:40. Four tables of three
  // laps give twelve rows.
  const auto byLapPoints = [&] {
    points->SetRefLap(points->GetLaps()[0].get());
    return LapTrackSet_S{points.get(), {}};
  };
  struct Case {
    const char* name;
    int32_t system;
    // A function and not a finished set, because the cases share the analyses: each must be
    // rebuilt right before its page, or it would show the laps of another case.
    std::function<LapTrackSet_S()> set;
    std::vector<std::string> rows;
  } const cases[] = {
      {"by distance, metric",
       0,
       byDistance,
       {
           "data: 1|00:54 <small>000</small>|-00:02 <small>000</small>|34.03 km/h|45.00 km/h|30.00 km/h",
           "data: C1:1|00:55 <small>000</small>|00:00 <small>000</small>|33.00 km/h|33.00 km/h|33.00 km/h",
           "data_best: 2(best)|00:40 <small>000</small>|-00:16 <small>000</small>|45.00 km/h|45.00 "
           "km/h|45.00 km/h",
           "data: C1:2|00:55 <small>000</small>|00:00 <small>000</small>|33.00 km/h|33.00 km/h|33.00 km/h",
           "data_selected: 3|00:56 <small>000</small>|00:00 <small>000</small>|27.71 km/h|45.00 km/h|0.50 "
           "km/h",
           "data: C1:3|00:46 <small>250</small>|00:00 <small>000</small>|38.58 km/h|40.00 km/h|33.00 km/h",
           "data: 4|01:04 <small>000</small>|00:08 <small>000</small>|24.00 km/h|24.00 km/h|24.00 km/h",
           "data: C1:4|00:45 <small>000</small>|00:00 <small>000</small>|40.00 km/h|40.00 km/h|40.00 km/h",
           "data_best: C1:5(best)|00:07 <small>500</small>|00:00 <small>000</small>|40.00 km/h|40.00 "
           "km/h|40.00 km/h",
       }},
      {"by distance, imperial",
       1,
       byDistance,
       {
           "data: 1|00:54 <small>000</small>|-00:02 <small>000</small>|21.15 mph|27.97 mph|18.65 mph",
           "data: C1:1|00:55 <small>000</small>|00:00 <small>000</small>|20.51 mph|20.51 mph|20.51 mph",
           "data_best: 2(best)|00:40 <small>000</small>|-00:16 <small>000</small>|27.97 mph|27.97 mph|27.97 "
           "mph",
           "data: C1:2|00:55 <small>000</small>|00:00 <small>000</small>|20.51 mph|20.51 mph|20.51 mph",
           "data_selected: 3|00:56 <small>000</small>|00:00 <small>000</small>|17.22 mph|27.97 mph|0.31 mph",
           "data: C1:3|00:46 <small>250</small>|00:00 <small>000</small>|23.98 mph|24.86 mph|20.51 mph",
           "data: 4|01:04 <small>000</small>|00:08 <small>000</small>|14.92 mph|14.92 mph|14.92 mph",
           "data: C1:4|00:45 <small>000</small>|00:00 <small>000</small>|24.86 mph|24.86 mph|24.86 mph",
           "data_best: C1:5(best)|00:07 <small>500</small>|00:00 <small>000</small>|24.86 mph|24.86 "
           "mph|24.86 mph",
       }},
      {"by time, metric",
       0,
       byTime,
       {
           "data_best: 1(best)|1.3 km|0.0 km|37.25 km/h|45.00 km/h|0.50 km/h",
           "data_best: C1:1(best)|1.1 km|0.0 km|33.04 km/h|40.00 km/h|33.00 km/h",
           "data: 2|0.4 km|0.0 km|24.00 km/h|24.00 km/h|24.00 km/h",
           "data: C1:2|0.7 km|0.0 km|40.00 km/h|40.00 km/h|40.00 km/h",
           "data: 3|0.2 km|0.0 km|24.00 km/h|24.00 km/h|24.00 km/h",
           "data: C1:3|0.3 km|0.0 km|40.00 km/h|40.00 km/h|40.00 km/h",
       }},
      {"by time, imperial",
       1,
       byTime,
       {
           "data_best: 1(best)|0.8 mi|0.0 mi|23.15 mph|27.97 mph|0.31 mph",
           "data_best: C1:1(best)|0.7 mi|0.0 mi|20.53 mph|24.86 mph|20.51 mph",
           "data: 2|0.2 mi|0.0 mi|14.92 mph|14.92 mph|14.92 mph",
           "data: C1:2|0.4 mi|0.0 mi|24.86 mph|24.86 mph|24.86 mph",
           "data: 3|0.1 mi|0.0 mi|14.92 mph|14.92 mph|14.92 mph",
           "data: C1:3|0.2 mi|0.0 mi|24.86 mph|24.86 mph|24.86 mph",
       }},
      {"by lap points: speeds, sectors, splits, point speeds",
       0,
       byLapPoints,
       {
           "data_selected: 1-1(best)|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 "
           "km/h|36.00 km/h",
           "data: 1-2|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 km/h|36.00 km/h",
           "data: 1-3|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 km/h|36.00 km/h",
           "data_selected: 1-1(best)|01:40 <small>000</small>|00:00 <small>000</small>|00:50 "
           "<small>000</small>|00:50 <small>000</small>",
           "data: 1-2|01:40 <small>000</small>|00:00 <small>000</small>|00:50 <small>000</small>|00:50 "
           "<small>000</small>",
           "data: 1-3|01:40 <small>000</small>|00:00 <small>000</small>|00:50 <small>000</small>|00:50 "
           "<small>000</small>",
           "data_selected: 1-1(best)|01:40 <small>000</small>|00:00 <small>000</small>|00:50 "
           "<small>000</small>|01:40 <small>000</small>",
           "data: 1-2|01:40 <small>000</small>|00:00 <small>000</small>|00:50 <small>000</small>|01:40 "
           "<small>000</small>",
           "data: 1-3|01:40 <small>000</small>|00:00 <small>000</small>|00:50 <small>000</small>|01:40 "
           "<small>000</small>",
           "data_selected: 1-1(best)|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 km/h",
           "data: 1-2|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 km/h",
           "data: 1-3|01:40 <small>000</small>|00:00 <small>000</small>|36.00 km/h|36.00 km/h",
       }},
  };
  for (const Case& c : cases) {
    duUnits_C::Instance().SetDistanceSystem(c.system);
    // The unit system is set before the page is built, as the texts are made then. Comparing whole
    // vectors also catches rows that are missing, extra or out of order.
    EXPECT_EQ(TableRows(Page(c.set())), c.rows) << c.name;
  }
}
