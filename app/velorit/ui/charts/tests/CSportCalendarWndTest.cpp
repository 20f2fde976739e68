/*
 * Checks the sport calendar in three ways: by the pixels of a grabbed image, by the lines its
 * static functions return for fitness days and weeks, and by the messages it sends over the hub.
 * Pixel tests of workouts store tracks, reopen the data, and then call Show, which lays out four
 * weeks and takes the image that the pixel helpers read. These helpers repeat the calendar's
 * layout in numbers, so a change of that layout needs the same change here. The tests of the
 * static functions work on the user's goal and date records and need no painting.
 */
#include "velorit/ui/charts/CSportCalendarWnd.h"

#include <QTest>

#include "velorit/CSportDateRecord.h"
#include "velorit/CSportGoal.h"
#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "Screenshots.h"
#include "velorit/ui/charts/SportCalendarCells.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"

namespace {

// The colours expected in the middle of the mood pictures, without alpha.
constexpr QRgb kVeryHappy = 0x28B43C, kHappy = 0x8CC83C, kNormal = 0xF0C828, kSad = 0xF08C28;
constexpr QRgb kOrange = 0xF89E1C, kGrey = 0xC8C8C8, kGoalGreen = 0x64C864;
// 100 kg riding: 41 kcal per km; the half keeps the truncated calories exact.
double KmFor(int kcal) { return (kcal + 0.5) / 41.0; }

class CSportCalendarWndTest : public ChartsFixture {
 protected:
  // Shows the weeks from the Sunday given, with the Saturday of the last row selected.
  void Show(const QDate& sunday) {
    calendar.resize(900, 500);
    // Selecting moves the view as well, so the call that puts the Sunday on top without selecting
    // has to come second. Day 27 is the last cell of the fourth row, away from the cells whose
    // pixels are read.
    calendar.SetCurrentDate(sunday.addDays(27), true);
    calendar.SetCurrentDate(sunday, false);
    calendar.show();
    image = calendar.grab().toImage();
  }
  void StoreAndLoad() {
    ASSERT_EQ(SaveAndReopen(), 0);
    // KmFor counts on 100 kg, so the weight is set again once the data has been reopened.
    user->SetWeight(100.0);
  }
  // The cell without its border of one pixel on each side.
  QRect Inner(int row, int column) const { return calendar.DayCellRect(row, column).adjusted(1, 1, -1, -1); }
  // The middle of the mood picture of a day cell.
  QRgb DayMood(int row, int column) const {
    const QRect inner = Inner(row, column);
    const int size = SportCalendarCells::PictureSize(SportCalendarCells::PictureSizeIndex(inner.width()));
    // The picture is centred when the cell is wider and starts at the left edge otherwise: an
    // inner width of 110 takes the 96 px picture, 7 px in.
    const int x = inner.width() > size ? inner.left() + (inner.width() - size) / 2 : inner.left();
    return At(image, x + size / 2, inner.top() + size / 2);
  }
  // The small bar of a day cell's text row (0..2), near its right end.
  QRgb DayBarEnd(int row, int column, int textRow) const {
    const QRect inner = Inner(row, column);
    // The three text rows of 16 px stand in a block of 53 px at the cell's bottom; a cell no
    // taller than the block starts it at the top. QRect::bottom() is the last row inside, hence
    // the + 1.
    const int top = (inner.height() > 53 ? inner.bottom() + 1 - 53 : inner.top()) + 16 * textRow;
    return At(image, inner.left() + 15, top + 8);
  }
  QRgb WeekMood(int row) const {
    const QRect cell = calendar.SummaryCellRect(row);
    // The size follows the day cells' width and not the summary cell's, so pictures in one row
    // match.
    const int size = SportCalendarCells::PictureSize(SportCalendarCells::PictureSizeIndex(Inner(row, 0).width()));
    return At(image, cell.left() + 2 + size / 2, cell.top() + size / 2);
  }
  // The right end of a week cell's goal bar (0..2), where no text is drawn.
  QRgb WeekBarEnd(int row, int textRow) const {
    const QRect cell = calendar.SummaryCellRect(row);
    // As in the day cells, but with a block of 59 px and rows of 18 px.
    const int top = (cell.height() > 59 ? cell.bottom() + 1 - 59 : cell.top()) + 18 * textRow;
    return At(image, cell.right() - 4, top + 9);
  }

  CSportCalendarWnd calendar;
  QImage image;
};

TEST_F(CSportCalendarWndTest, DayMoodsFollowTheCaloriesAndTheTimeBarIsCapped) {
  const QDate sunday(2024, 5, 5);
  user->SetWeight(100.0);
  // The four days sit on the limits of DayMood: 50 is the last value without a mood, 51 the first
  // normal one, and 300 and 700 begin the next two moods.
  StoreTrack(u"a", CSportDate(2024, 5, 6), KmFor(50), CSportObj::kCycling, 95 * 60);
  StoreTrack(u"b", CSportDate(2024, 5, 7), KmFor(51), CSportObj::kCycling, 4 * 60);
  StoreTrack(u"c", CSportDate(2024, 5, 8), KmFor(300));
  StoreTrack(u"d", CSportDate(2024, 5, 9), KmFor(700));
  StoreAndLoad();
  Show(sunday);
  // Sunday has no workout, so its cell shows what the ground looks like without a picture.
  EXPECT_EQ(DayMood(0, 1), DayMood(0, 0)) << "50 kcal: no picture";
  EXPECT_EQ(DayMood(0, 2), kNormal);
  EXPECT_EQ(DayMood(0, 3), kHappy);
  EXPECT_EQ(DayMood(0, 4), kVeryHappy);
  EXPECT_EQ(DayBarEnd(0, 1, 1), kOrange) << "95 min fills the time bar";
  EXPECT_EQ(DayBarEnd(0, 2, 1), kGrey) << "4 min shows the grey bar only";
}

TEST_F(CSportCalendarWndTest, WeeksShowTheirGoalsMoodsOrNothing) {
  // Whether a week is over depends on today, so the rows are counted from the clock: 0 and 1 are
  // past weeks, 2 is the running one and 3 the next.
  const QDate sunday = SportCalendarCells::ToQDate(WeekSpanOf(LocalToday()).GetStart()).addDays(-14);
  user->SetWeight(100.0);
  // Two weeks ago: 3500 kcal against 2800; last week: nothing.
  StoreTrack(u"a", SportCalendarCells::ToSportDate(sunday.addDays(2)), KmFor(3500));
  StoreAndLoad();
  user->GetGoal().SetCalorieGoal(2, 2800);
  // Goals left standing would enter the average beside the 125 % of the calories and could change
  // the mood.
  user->GetGoal().ClearTimeGoal(2);
  user->GetGoal().ClearDistanceGoal(2);
  Show(sunday);
  EXPECT_EQ(WeekMood(0), kVeryHappy);
  EXPECT_EQ(WeekBarEnd(0, 0), kGoalGreen) << "125 % fills the bar";
  EXPECT_EQ(WeekMood(1), kSad) << "a past week without workout";
  // The next week, without goals, stays empty.
  user->GetGoal().ClearCalorieGoal(2);
  image = calendar.grab().toImage();
  const QRect future = calendar.SummaryCellRect(3);
  int painted = 0;
  // Counts the pixels that differ from the summary's plain ground, leaving out the top 16 px and
  // the edges.
  for (int y = future.top() + 16; y < future.bottom(); ++y)
    for (int x = future.left() + 1; x < future.right(); ++x) painted += At(image, x, y) != 0xEBFFEBu;
  EXPECT_EQ(painted, 0);
}

TEST_F(CSportCalendarWndTest, ModesSetTheSummaryWidth) {
  calendar.SetMode(CSportCalendarWnd::kFitnessMode);
  EXPECT_EQ(calendar.GetSummaryWidth(), 100);
  calendar.SetMode(CSportCalendarWnd::kWorkoutMode);
  EXPECT_EQ(calendar.GetSummaryWidth(), 120);
}

TEST_F(CSportCalendarWndTest, SelectionChangesAndDoubleClicksGoOutOnTheHub) {
  user->SetWeight(100.0);
  StoreTrack(u"a", CSportDate(2024, 5, 8), 10);
  StoreAndLoad();
  Show(QDate(2024, 5, 5));
  HubTap hub;
  std::vector<std::pair<CSportCalendarWnd*, CSportDate>> picks;
  hub.onMessage = [&](const HubTap::Message& m) {
    // A selection change is stored with a default day, which is not valid; that tells it from a
    // double-click further down.
    if (m.code == kAppHubCalendarSelectionChanged)
      picks.emplace_back(m.param.Read(kAppHubCalendarSelectionChanged), CSportDate());
    if (m.code == kAppHubCalendarDayPicked) {
      const auto* pick = m.param.Get(kAppHubCalendarDayPicked);
      picks.emplace_back(pick->calendar, pick->day);
    }
  };
  // Column 3 is Wednesday 8 May, the day with the workout.
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, calendar.DayCellRect(0, 3).center());
  ASSERT_TRUE(waitFor([&] { return !picks.empty(); }));
  EXPECT_EQ(picks.front().first, &calendar);
  EXPECT_EQ(hub.messages.front().sender, calendar.GetHubId());
  // Drops the entries of the single click, so that the list starts empty for the double-clicks.
  picks.clear();
  // Workout mode: only a day with workouts is sent.
  QTest::mouseDClick(&calendar, Qt::LeftButton, Qt::NoModifier, calendar.DayCellRect(0, 2).center());
  QTest::mouseDClick(&calendar, Qt::LeftButton, Qt::NoModifier, calendar.DayCellRect(0, 3).center());
  calendar.SetMode(CSportCalendarWnd::kFitnessMode);
  QTest::mouseDClick(&calendar, Qt::LeftButton, Qt::NoModifier, calendar.DayCellRect(0, 2).center());
  std::vector<CSportDate> days;
  // Double-clicks may change the selection as well; entries without a valid day are left out.
  for (const auto& [window, day] : picks)
    if (day.IsValid()) days.push_back(day);
  // The first double-click, on 7 May, is missing because workout mode found no workout there. The
  // same day is sent at the end, in fitness mode.
  EXPECT_EQ(days, (std::vector<CSportDate>{CSportDate(2024, 5, 8), CSportDate(2024, 5, 7)}));
}

}  // namespace

namespace {

// Keeps the texts alone, so that lines can be compared without their colour and weight of type.
std::vector<QString> Texts(const std::vector<CSportCalendarWnd::CellLine_S>& lines) {
  std::vector<QString> texts;
  for (const auto& line : lines) texts.push_back(line.text);
  return texts;
}

// A ten-day plan from 100 to 90 kg: day n aims at 100 - n kg, from its first day to its last.
TEST_F(CSportCalendarWndTest, FitnessDaysShowThePlanDayAndItsGoalWeight) {
  CSportGoal& goal = user->GetGoal();
  // 1 to 10 May are ten days with both ends counted, so 3 May aims at 100 + (90 - 100) * 3 / 10 =
  // 97 kg. The cases below also take the day before the plan and the day after it, which have no
  // lines.
  goal.SetWeightPlan(CSportDate(2024, 5, 1), 0, 100, 90);
  goal.SetScheduleByDate(CSportDate(2024, 5, 10));
  const struct {
    QDate day;
    std::vector<QString> lines;
  } cases[] = {
      {QDate(2024, 4, 30), {}},
      {QDate(2024, 5, 1), {"(1st day)", "99.0kg(Goal)"}},
      {QDate(2024, 5, 3), {"(3rd day)", "97.0kg(Goal)"}},
      {QDate(2024, 5, 4), {"(4th day)", "96.0kg(Goal)"}},
      {QDate(2024, 5, 10), {"(10th day)", "90.0kg(Goal)"}},
      {QDate(2024, 5, 11), {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Texts(CSportCalendarWnd::HealthDayLines(*user, c.day)), c.lines)
        << c.day.toString().toStdString();
  const auto plan = CSportCalendarWnd::HealthDayLines(*user, QDate(2024, 5, 2));
  // Stops the test here if a line is missing, as the next check reads the second one.
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[1].color, QColor(128, 128, 128));

  // The day's own values follow the plan lines; body fat without a weight has a fat weight of 0.
  CSportDateRecord* record = user->GetDateRecord(CSportDate(2024, 5, 2));
  record->SetWeight(98.4);
  // The fat weight comes from the day's own weight: 20 % of 98.4 kg is 19.68, shown as 19.7.
  record->SetBodyFat(20);
  record->SetDiary(utWString_C(u"rest day"));
  const auto lines = CSportCalendarWnd::HealthDayLines(*user, QDate(2024, 5, 2));
  EXPECT_EQ(Texts(lines),
            (std::vector<QString>{"(2nd day)", "98.0kg(Goal)", "98.4kg", "20.0%(19.7kg)", "rest day"}));
  // Index 2 is the measured weight, after the two lines of the plan.
  EXPECT_TRUE(lines[2].bold);
  // 20 May lies after the plan and has no weight, so body fat is its one line.
  user->GetDateRecord(CSportDate(2024, 5, 20))->SetBodyFat(20);
  EXPECT_EQ(Texts(CSportCalendarWnd::HealthDayLines(*user, QDate(2024, 5, 20))),
            (std::vector<QString>{"20.0%(0.0kg)"}));
  // A goal weight of 0 stands for no goal, even on a day inside the plan's dates.
  goal.SetWeightPlan(CSportDate(2024, 5, 1), 0, 100, 0);
  EXPECT_TRUE(CSportCalendarWnd::HealthDayLines(*user, QDate(2024, 5, 1)).empty())
      << "no goal weight, no plan lines";
}

// A diary longer than its day cell ends in that cell: the next day's cell shows none of it.
TEST_F(CSportCalendarWndTest, ALongDiaryStaysInItsDayCell) {
  // The diary belongs to the fitness mode, so the mode is set before Show takes the image.
  calendar.SetMode(CSportCalendarWnd::kFitnessMode);
  // 200 wide letters without a space, far more than a cell's width can hold in one line.
  user->GetDateRecord(CSportDate(2024, 5, 6))->SetDiary(utWString_C(std::u16string(200, u'W').c_str()));
  Show(QDate(2024, 5, 5));
  KeepScreenshot(calendar, "fitness-long-diary.png");
  const QRect own = Inner(0, 1);
  const QRect next = Inner(0, 2);
  // Counts dark pixels, taken as text, in a strip from 18 to 36 px below the cell's top. Both
  // cells are in one row, so the strip lies at the same height in each.
  const auto darkIn = [&](const QRect& box) {
    int dark = 0;
    for (int y = own.top() + 18; y < own.top() + 36; ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (qGray(image.pixel(x, y)) < 96) ++dark;
    return dark;
  };
  EXPECT_GT(darkIn(own), 0) << "the diary is drawn in its own cell";
  // 7 May has no record of its own, so dark pixels there could come from the diary of the day
  // before.
  EXPECT_EQ(darkIn(next), 0) << "and not in the next day's";
}

// Weeks run Sunday to Saturday; the trend compares the average with the week before's by 0.1 kg.
TEST_F(CSportCalendarWndTest, FitnessWeeksShowAverageMinimumAndTrend) {
  const auto weigh = [&](int day, double kg) {
    user->GetDateRecord(CSportDate(2024, 5, day))->SetWeight(kg);
  };
  // Without a weight in the week there are no lines at all.
  EXPECT_TRUE(CSportCalendarWnd::HealthWeekCell(*user, QDate(2024, 5, 6)).lines.empty());
  weigh(6, 80.0);
  weigh(8, 79.0);
  CSportCalendarWnd::HealthWeek_S first = CSportCalendarWnd::HealthWeekCell(*user, QDate(2024, 5, 6));
  // (80 + 79) / 2 = 79.5.
  EXPECT_EQ(first.lines, (std::vector<QString>{"Avg:79.5kg", "Min:79.0kg"}));
  EXPECT_EQ(first.trend, SportCalendarCells::kLevel) << "no weight the week before";
  // Measured against the 79.5 kg of the week before: 79.7 is 0.2 above, 79.3 is 0.2 below, and
  // 79.55 differs by 0.05, less than the 0.1 that makes a trend.
  const struct {
    double kg;
    int32_t trend;
  } cases[] = {{79.7, SportCalendarCells::kUp},
               {79.3, SportCalendarCells::kDown},
               {79.55, SportCalendarCells::kLevel}};
  for (const auto& c : cases) {
    // Each round overwrites the weight of the same Monday, so the week's average is the case's
    // value.
    weigh(13, c.kg);
    // 15 May stands for its whole week, though the weight was taken on the 13th.
    EXPECT_EQ(CSportCalendarWnd::HealthWeekCell(*user, QDate(2024, 5, 15)).trend, c.trend) << c.kg;
  }
}

}  // namespace
