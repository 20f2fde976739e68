/*
 * Fills calendar cells with the active user's sport data, in a workout mode and a health mode.
 * DrawCell prepares the painter and the distance unit, then hands over to one of four routines,
 * for a day or a week in either mode. These fetch their records at each call, so a hub message
 * about changed users, data or units needs only a repaint. Pictures are loaded once and shared by
 * the instances, while the picture size is set by day cells and reused by week cells. Selections
 * and double clicks go out as hub messages under this window's own id.
 */
#include "velorit/ui/charts/CSportCalendarWnd.h"

#include <QPainter>

#include <algorithm>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportGoal.h"
#include "velorit/CSportPeriodRecord.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/InstallBitmap.h"
#include "LangText.h"
#include "velorit/ui/charts/SportCalendarCells.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"
#include "utMsgHub.h"

using namespace SportCalendarCells;

namespace {

// The period index under which the goal getters are asked for the weekly goals.
constexpr int kWeekGoalIndex = 2;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | kChartLineFlags;

// Gives a null image when nothing was loaded; the drawing code tests for that and leaves the
// picture out.
QImage LoadPicture(const QString& name) {
  QImage image;
  LoadInstallPicture(image, reinterpret_cast<const char16_t*>(name.utf16()), nullptr);
  return image;
}

// The distance with one decimal and its unit, joined by the joint.
QString Distance(double km, const QString& joint) {
  utWString_C number, unit;
  duUnits_C::Instance().FormatDistance(km, number, unit, false);
  return LangQString(number) + joint + LangQString(unit);
}

QString Weight(double kg) {
  utWString_C number, unit;
  duUnits_C::Instance().FormatWeight(kg, number, unit);
  return LangQString(number) + LangQString(unit);
}

// A grey rounded bar whose left fill pixels are coloured.
void DrawFilledBar(QPainter& painter, const QRect& bar, int radius, int fill, const QColor& color) {
  painter.setPen(QPen(QColor(100, 100, 100), 1));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRoundedRect(bar, radius, radius);
  // With nothing to fill, only the grey bar remains; a rounded rectangle of zero width would still
  // leave its outline.
  if (fill <= 0) return;
  painter.setBrush(color);
  painter.drawRoundedRect(QRect(bar.left(), bar.top(), fill, bar.height()), radius, radius);
}

void DrawMiniBar(QPainter& painter, const QRect& bar, double percent) {
  DrawFilledBar(painter, bar, 2, MiniBarFill(bar.width(), percent), QColor(248, 158, 28));
}

void DrawGoalLabel(QPainter& painter, const QRect& box, const QString& text) {
  painter.setPen(QPen(QColor(200, 200, 200), 1));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRoundedRect(box, 5, 5);
  painter.setPen(Qt::black);
  painter.drawText(box.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | kChartLineFlags, text);
}

void DrawGoalProgress(QPainter& painter, const QRect& box, const QString& text, double percent) {
  DrawFilledBar(painter, box, 5, GoalBarFill(box.width(), percent), QColor(100, 200, 100));
  painter.setPen(Qt::white);
  const QRect inside = box.adjusted(3, 0, -3, 0);
  painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | kChartLineFlags, text);
  painter.drawText(inside, Qt::AlignRight | Qt::AlignVCenter | kChartLineFlags, GoalPercentText(percent));
  // Back to black, because DrawWorkoutWeek draws a following row without a goal in whatever pen it
  // finds.
  painter.setPen(Qt::black);
}

void DrawPicture(QPainter& painter, const QImage& image, int x, int y, int size) {
  if (!image.isNull()) painter.drawImage(QRect(x, y, size, size), image);
}

}  // namespace

// The static is built at the first call and lives until the program ends, so the files are read
// once however many calendars exist. The array positions are the lookup keys: sports by sport
// type, moods by size index and then mood, trends by trend value. Reordering a name list therefore
// changes which picture a value shows.
const CSportCalendarWnd::Images_S& CSportCalendarWnd::Images() {
  static const Images_S images = [] {
    Images_S loaded;
    // These strings are the file names themselves, so their spelling has to match the installed
    // pictures. Types 7 and 8 share one picture.
    static const char* const kSports[9] = {"cycling", "runing", "hiking", "moto", "rowling",
                                           "skiing", "mutisport", "others", "others"};
    static const char* const kMoods[5] = {"veryhappy", "happy", "normal", "sad", "verysad"};
    static const char* const kSizes[3] = {"64x64", "96x96", "128x128"};
    static const char* const kTrends[3] = {"up", "down", "level"};
    for (int i = 0; i < 9; ++i) loaded.sports[i] = LoadPicture(QStringLiteral("32x32/%1.png").arg(QLatin1String(kSports[i])));
    for (int s = 0; s < 3; ++s)
      for (int m = 0; m < 5; ++m)
        loaded.moods[s][m] =
            LoadPicture(QStringLiteral("%1/%2.png").arg(QLatin1String(kSizes[s]), QLatin1String(kMoods[m])));
    for (int i = 0; i < 3; ++i) loaded.trends[i] = LoadPicture(QStringLiteral("32x32/%1.png").arg(QLatin1String(kTrends[i])));
    return loaded;
  }();
  return images;
}

CSportCalendarWnd::CSportCalendarWnd(QWidget* parent) : CCalendarCtrl(parent) {
  // The hub hands this pointer back to OnHubMessage, so the destructor must unregister the id
  // before the object goes away.
  m_hubId = GetAppMsgHub().Register(&CSportCalendarWnd::OnHubMessage, this);
}

CSportCalendarWnd::~CSportCalendarWnd() { GetAppMsgHub().Unregister(m_hubId); }

void CSportCalendarWnd::SetMode(int32_t mode) {
  m_mode = mode;
  // Workout weeks get a wider summary column than health weeks.
  SetSummaryWidth(mode == kWorkoutMode ? 120 : 100);
  update();
}

int32_t CSportCalendarWnd::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* self = static_cast<CSportCalendarWnd*>(user);
  // Messages sent by this window come with its own id and are ignored here.
  if (sender == self->m_hubId) return 0;
  if (code == kAppHubUsersChanged || code == kAppHubSportDataChanged || code == kAppHubDistanceUnitChanged)
    self->update();
  return 0;
}

void CSportCalendarWnd::OnSelectionChanged() {
  GetAppMsgHub().Send(m_hubId, kAppHubCalendarSelectionChanged, this);
}

// In workout mode only a day with recorded workout time is announced, so a double click on an
// empty day does nothing. In health mode the day is announced whether or not it has a record.
void CSportCalendarWnd::OnDateDblClk(const QDate& day) {
  if (m_mode == kWorkoutMode) {
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    if (!user) return;
    CSportDateRecord* record = user->GetDateRecord(ToSportDate(day));
    if (!record || record->GetWorkoutTime() <= 0) return;
  }
  CalendarDayPick_S pick{this, ToSportDate(day)};
  GetAppMsgHub().Send(m_hubId, kAppHubCalendarDayPicked, pick);
}

void CSportCalendarWnd::DrawCell(QPainter& painter, const QRect& rect, int kind, const QDate& day) {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  // The unit system lives in a shared object that the text helpers read, so it is set from the
  // user's setting before anything is formatted.
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  // The drawing routines leave their own font and pen behind, so both are reset for each cell.
  painter.setFont(NormalFont());
  painter.setPen(Qt::black);
  if (kind == kDayCell) {
    // Week cells have no size choice of their own: they use the index left by the last day cell
    // drawn, which keeps the mood pictures of a row equal in size.
    m_sizeIndex = PictureSizeIndex(rect.width());
    if (m_mode == kWorkoutMode)
      DrawWorkoutDay(painter, rect, *user, day);
    else
      DrawHealthDay(painter, rect, *user, day);
  } else if (m_mode == kWorkoutMode) {
    DrawWorkoutWeek(painter, rect, *user, day);
  } else {
    DrawHealthWeek(painter, rect, *user, day);
  }
}

void CSportCalendarWnd::DrawWorkoutDay(QPainter& painter, const QRect& rect, CSportUser& user, const QDate& day) {
  CSportDateRecord* record = user.GetDateRecord(ToSportDate(day));
  if (!record) return;
  const SportDuration time = record->GetWorkoutTime();
  if (time <= 0) return;
  const double km = record->GetWorkoutDistance();
  const int32_t calories = record->GetWorkoutCaloriesWhole();
  const Images_S& images = Images();
  const int size = PictureSize(m_sizeIndex);
  const int mood = DayMood(calories);
  if (mood != kNoMood) {
    // Centres the picture when the cell is wider than it, otherwise starts at the left edge. A
    // cell 100 wide with a picture of 64 gives an offset of 18.
    const int x = rect.width() > size ? rect.left() + (rect.width() - size) / 2 : rect.left();
    DrawPicture(painter, images.moods[m_sizeIndex][mood], x, rect.top(), size);
  }
  const int32_t sport = record->GetFirstSportType();
  // The type is used as an array index, so anything outside 0 to 8 draws no sport picture.
  if (sport >= 0 && sport < 9 && !images.sports[sport].isNull())
    painter.drawImage(QPoint(rect.right() + 1 - 30, rect.bottom() + 1 - 30), images.sports[sport]);
  // QRect's bottom() is the last pixel inside, hence the + 1 for the outer edge. Three rows of 16
  // take 48 of the 53 pixels, leaving 5 below; a lower cell starts its rows at the top instead.
  int top = rect.height() > 53 ? rect.bottom() + 1 - 53 : rect.top();
  const double minutes = static_cast<double>(time / kSportSecond / 60);
  // The percentages are measured against fixed full bars, not the user's goals: 700 kcal, 90
  // minutes, and a distance that depends on the sport. A day with 350 kcal and 45 minutes gives 50
  // percent in both rows.
  const struct {
    QString text;
    double percent;
  } rows[3] = {
      {QStringLiteral("%1 Kcal").arg(calories), calories * 100.0 / 700.0},
      {WorkoutTimeText(time), minutes * 100.0 / 90.0},
      {Distance(km, QString()), km * 100.0 / DistanceForFullBar(sport)},
  };
  for (const auto& row : rows) {
    DrawMiniBar(painter, EdgeRect(rect.left() + 3, top + 4, rect.left() + 17, top + 12), row.percent);
    painter.setPen(Qt::black);
    // Text too wide for the place beside the mini bar starts at the cell's left edge and runs over
    // the bar.
    const int textLeft =
        painter.fontMetrics().horizontalAdvance(row.text) <= rect.width() - 14 ? rect.left() + 21 : rect.left();
    painter.drawText(EdgeRect(textLeft, top, rect.right() + 1, top + 16), kTextFlags, row.text);
    top += 16;
  }
}

// Chooses between three pictures of a week: one still to come shows only its goals, one without
// workouts shows a sad face once it is over, and any other shows its totals, as progress bars
// where a goal is set.
void CSportCalendarWnd::DrawWorkoutWeek(QPainter& painter, const QRect& cell, CSportUser& user, const QDate& day) {
  const CSportDateSpan span = WeekSpanOf(ToSportDate(day));
  const QRect rect = EdgeRect(cell.left() + 2, cell.top(), cell.right() + 1, cell.bottom() + 1);
  const CSportDate today = LocalToday();
  const CSportGoal& goal = user.GetGoal();
  int32_t calorieGoal = 0, hourGoal = 0;
  double distanceGoal = 0;
  const bool hasCalories = goal.GetCalorieGoal(kWeekGoalIndex, calorieGoal);
  const bool hasHours = goal.GetTimeGoal(kWeekGoalIndex, hourGoal);
  const bool hasDistance = goal.GetDistanceGoal(kWeekGoalIndex, distanceGoal);
  const duUnits_C& units = duUnits_C::Instance();
  // A week that starts today already counts as begun and goes on to the totals below.
  if (span.GetStart().IsAfter(today)) {
    // Room is kept for three labels of 20 pixels plus 5, even when fewer goals are set, so the
    // first label's height does not depend on their number.
    int top = rect.height() > 65 ? rect.bottom() + 1 - 65 : rect.top();
    std::vector<QString> labels;
    if (hasCalories) labels.push_back(QStringLiteral("Goal: %1 Kcals").arg(calorieGoal));
    if (hasHours) labels.push_back(QStringLiteral("Goal: %1 Hours").arg(hourGoal));
    if (hasDistance)
      labels.push_back(DistanceGoalText(units.GetDistanceSystem() == 1 ? units.KmToDisplay(distanceGoal) : distanceGoal,
                                        units.GetDistanceSystem()));
    for (const QString& label : labels) {
      DrawGoalLabel(painter, EdgeRect(rect.left() + 4, top + 1, rect.right() - 1, top + 19), label);
      top += 20;
    }
    return;
  }
  const CSportPeriodRecord week = CSportPeriodRecord::GetWeekRecord(&user, ToSportDate(day));
  const SportDuration time = week.GetWorkoutTime();
  const double km = week.GetWorkoutDistance();
  const int32_t calories = week.GetWorkoutCalories();
  // Strictly before today: while the week's end is today, the week is still running.
  const bool weekOver = span.GetEnd() < today;
  const Images_S& images = Images();
  const int size = PictureSize(m_sizeIndex);
  if (time <= 0) {
    // A running week without workouts stays blank, since there is still time to train.
    if (!weekOver) return;
    DrawPicture(painter, images.moods[m_sizeIndex][kSad], rect.left(), rect.top(), size);
    painter.drawText(EdgeRect(rect.left(), rect.top() + size, rect.right() + 1, rect.bottom() + 1), kTextFlags,
                     QStringLiteral("No workout"));
    return;
  }
  // Dividing by 3600.0 keeps the part hours: 5400 seconds are 1.5 hours, which is 50 percent of a
  // 3 hour goal.
  const double hours = static_cast<double>(time / kSportSecond) / 3600.0;
  // Each division happens only when its goal exists. The 0 used otherwise is not shown, because
  // the row then takes the branch without a bar.
  const double caloriePercent = hasCalories ? calories * 100.0 / calorieGoal : 0;
  const double hourPercent = hasHours ? hours * 100.0 / hourGoal : 0;
  const double distancePercent = hasDistance ? km * 100.0 / distanceGoal : 0;
  // Only goals that are set go into the mood; an unset one would otherwise count as 0 percent.
  std::vector<double> percents;
  if (hasCalories) percents.push_back(caloriePercent);
  if (hasHours) percents.push_back(hourPercent);
  if (hasDistance) percents.push_back(distancePercent);
  const int mood = WeekMood(percents, calories, weekOver);
  if (mood != kNoMood) DrawPicture(painter, images.moods[m_sizeIndex][mood], rect.left(), rect.top(), size);
  // Three rows of 18 pixels plus 5, or from the top in a lower cell.
  int top = rect.height() > 59 ? rect.bottom() + 1 - 59 : rect.top();
  const struct {
    QString text;
    bool hasGoal;
    double percent;
  } rows[3] = {
      {QStringLiteral("%1 Kcal").arg(calories), hasCalories, caloriePercent},
      {WorkoutTimeText(time), hasHours, hourPercent},
      {Distance(km, QStringLiteral(" ")), hasDistance, distancePercent},
  };
  for (const auto& row : rows) {
    if (row.hasGoal)
      DrawGoalProgress(painter, EdgeRect(rect.left() + 4, top + 1, rect.right() - 1, top + 17), row.text, row.percent);
    else
      painter.drawText(EdgeRect(rect.left(), top, rect.right() + 1, rect.bottom() + 1),
                       Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, row.text);
    top += 18;
  }
}

// Collects the lines in display order: plan day and goal weight, recorded weight, body fat, diet,
// diary. A missing value adds no line, so the later ones move up. A day without a record gives no
// lines at all, not even those of the plan.
std::vector<CSportCalendarWnd::CellLine_S> CSportCalendarWnd::HealthDayLines(CSportUser& user,
                                                                             const QDate& day) {
  std::vector<CellLine_S> lines;
  CSportDateRecord* record = user.GetDateRecord(ToSportDate(day));
  if (!record) return lines;
  CSportGoal& goal = user.GetGoal();
  CSportDate start;
  double startWeight = 0, startFat = 0, goalWeight = 0;
  int32_t kind = 0, weeks = 0;
  double weeklyLoss = 0;
  CSportDate end;
  if (goal.GetWeightPlan(start, startWeight, startFat, goalWeight) && goalWeight != 0 &&
      goal.ComputeSchedule(kind, weeklyLoss, weeks, end)) {
    // Both counts include the first day. For a plan from the 1st to the 10th of a month, the 3rd
    // is day 3 of 10.
    const qint64 n = ToQDate(start).daysTo(day) + 1;
    const qint64 planDays = ToQDate(start).daysTo(ToQDate(end)) + 1;
    // Days before the start give n below 1 and are left out; the end day itself still belongs to
    // the plan.
    if (n >= 1 && !ToSportDate(day).IsAfter(end)) {
      lines.push_back({PlanDayText(static_cast<int32_t>(n)), Qt::black, false});
      lines.push_back({Weight(PlanDayWeight(startWeight, goalWeight, static_cast<int32_t>(n),
                                            static_cast<int32_t>(planDays))) +
                           QStringLiteral("(Goal)"),
                       QColor(128, 128, 128), false});
    }
  }
  const double weight = record->GetRecordedWeight();
  if (weight > 0) lines.push_back({Weight(weight), Qt::black, true});
  // Both start at 0, so when no body fat is filled in the test below drops the line.
  double fat = 0, fatMass = 0;
  record->GetBodyFat(fat, fatMass);
  if (fat != 0) lines.push_back({BodyFatText(fat, Weight(fatMass)), Qt::black, true});
  if (record->GetIntakeCalories() > 0)
    lines.push_back(
        {QStringLiteral("Diet: %1 Kcal").arg(record->GetIntakeCalories(), 0, 'f', 0), Qt::black, false});
  utWString_C diary;
  if (record->GetDiary(diary)) lines.push_back({LangQString(diary), Qt::black, false});
  return lines;
}

void CSportCalendarWnd::DrawHealthDay(QPainter& painter, const QRect& rect, CSportUser& user,
                                      const QDate& day) {
  // A line longer than the cell (a diary) ends in it with an ellipsis, not in the next day's cell.
  painter.setClipRect(rect);
  const QRect first = EdgeRect(rect.left() + 2, rect.top() + 18, rect.right() + 1, rect.top() + 36);
  int top = first.top();
  for (const CellLine_S& line : HealthDayLines(user, day)) {
    // The font has to be set before the text is shortened, because fontMetrics() measures with the
    // painter's current font and bold text is wider.
    painter.setFont(line.bold ? BoldFont() : NormalFont());
    painter.setPen(line.color);
    const QString text = painter.fontMetrics().elidedText(line.text, Qt::ElideRight, first.width());
    painter.drawText(EdgeRect(first.left(), top, first.right() + 1, top + 18), kTextFlags, text);
    top += 18;
  }
}

// A week without a weight trend returns with no lines, which DrawHealthWeek takes as nothing to
// draw, arrow included.
CSportCalendarWnd::HealthWeek_S CSportCalendarWnd::HealthWeekCell(CSportUser& user, const QDate& day) {
  HealthWeek_S cell;
  const CSportPeriodRecord week = CSportPeriodRecord::GetWeekRecord(&user, ToSportDate(day));
  double average = 0, minimum = 0;
  int32_t trend = CSportPeriodRecord::kSteady;
  if (!week.GetWeightTrend(average, minimum, trend)) return cell;
  cell.lines = {QStringLiteral("Avg:") + Weight(average), QStringLiteral("Min:") + Weight(minimum)};
  // The value indexes the three trend pictures, so it is held to 0 to 2.
  cell.trend = std::clamp(trend, 0, 2);
  return cell;
}

void CSportCalendarWnd::DrawHealthWeek(QPainter& painter, const QRect& rect, CSportUser& user,
                                       const QDate& day) {
  const HealthWeek_S cell = HealthWeekCell(user, day);
  if (cell.lines.empty()) return;
  const int left = rect.left() + 2;
  int top = rect.top() + 18;
  for (const QString& line : cell.lines) {
    painter.drawText(EdgeRect(left, top, rect.right() + 1, top + 18), kTextFlags, line);
    top += 18;
  }
  const QImage& arrow = Images().trends[cell.trend];
  // The two text lines start at 18 and take 18 pixels each, so 54 puts the arrow directly below
  // them.
  if (!arrow.isNull()) painter.drawImage(QPoint(left, rect.top() + 54), arrow);
}
