/*
 * Paints a body-mass scale above a body-fat scale, each with its markers and texts. Hub messages
 * only request a repaint; the paint itself fetches the user's values while no height is set and
 * loads the bitmaps the first time. The marker methods work out positions from a client width with
 * the same bar geometry as the painting, so both must change together. Missing body fat is
 * estimated on demand and kept in the same field as a measured value, with a flag to tell them
 * apart.
 */
#include "velorit/ui/charts/CBMIBarWnd.h"

#include <QPainter>

#include "velorit/CSportDB.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/InstallBitmap.h"
#include "LangText.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

namespace {

// The order must follow Image_E, whose values index both this table and m_images.
constexpr const char16_t* kImageNames[] = {u"LightGreenBackground.bmp", u"LightBlueBackground.bmp",
                                           u"GreenBackground.bmp",      u"OrangeBackground.bmp",
                                           u"RedBackground.bmp",        u"purplebar.bmp",
                                           u"bluebar.bmp"};
constexpr int kFatFillCount = 5;
const QColor kFatFills[kFatFillCount] = {QColor(255, 230, 230), QColor(255, 200, 200), QColor(255, 180, 180),
                                         QColor(255, 150, 150), QColor(255, 100, 100)};
// Today is counted too, so up to 21 days are searched.
constexpr int kBodyFatDaysBack = 20;
// A goal at or below this many kilograms counts as not set, for the marker and the text alike.
constexpr double kLeastGoalWeight = 10.0;

// The bar of a scale's half: 10 px in on every side and 20 more from the top.
QRect BarRect(const QRect& half) { return half.adjusted(10, 30, -10, -10); }
QRect BarRectOf(int width, int top, int height) { return BarRect(QRect(0, top, width, height)); }

QString WeightText(double kg) {
  utWString_C number, unit;
  duUnits_C::Instance().FormatWeight(kg, number, unit);
  return LangQString(number) + LangQString(unit);
}

}  // namespace

CBMIBarWnd::CBMIBarWnd(QWidget* parent) : QWidget(parent) {
  // The hub gets the raw widget pointer back in OnHubMessage, so the registration must not outlive
  // the widget; the destructor ends it.
  m_listenerId = GetAppMsgHub().Register(&CBMIBarWnd::OnHubMessage, this);
}

CBMIBarWnd::~CBMIBarWnd() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CBMIBarWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  // update() only schedules a paint, so several messages in a row can end in a single repaint.
  if (code == kAppHubUsersChanged || code == kAppHubSportDataChanged || code == kAppHubDistanceUnitChanged)
    static_cast<CBMIBarWnd*>(user)->update();
  return 0;
}

// Bounds are derived from the sex here and must stay in step with it. Clearing the flag lets a
// body fat of 0 or less be estimated afresh from the new values. The goal weight is untouched, and
// no repaint is requested.
void CBMIBarWnd::SetValues(double heightCm, double weightKg, double bodyFat, int32_t sex, int32_t age) {
  m_height = heightCm;
  m_weight = weightKg;
  m_bodyFat = bodyFat;
  m_sex = sex;
  m_age = age;
  m_bounds = BodyFatBoundsOf(sex);
  m_estimated = false;
}

void CBMIBarWnd::TakeUserValues() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  const CSportDate today = LocalToday();
  double weight = 0;
  // Today's recorded weight comes first; the weight in the user's profile is the fallback.
  if (!user->GetDateRecord(today)->GetWeight(weight)) weight = user->GetWeight();
  double fat = 0, mass = 0;
  // Searches from today backwards, so the newest positive body fat wins. The reset at the end of
  // each round makes a fruitless search end with 0, which later leads to an estimate.
  for (int32_t back = 0; back <= kBodyFatDaysBack; ++back) {
    if (user->GetDateRecord(DateOfDayNumber(today.GetDayNumber() - back))->GetBodyFat(fat, mass) && fat > 0) break;
    fat = 0;
  }
  const CSportDate birth = user->GetBirthDate();
  // Only the years are compared: someone born in December 2000 counts as 24 from January 2024. An
  // invalid birth date gives -1, the mark for an unknown age.
  const int32_t age = birth.IsValid() ? today.GetYear() - birth.GetYear() : -1;
  SetValues(user->GetHeight(), weight, fat, user->GetGender(), age);
  CSportDate start;
  double startWeight = 0, startFat = 0, goal = 0;
  user->GetGoal().GetWeightPlan(start, startWeight, startFat, goal);
  // A plan without a goal leaves a weight given through SetGoalWeight in place.
  if (goal != 0) m_goalWeight = goal;
}

void CBMIBarWnd::LoadImages() {
  // Set whether or not the files load, so a missing bitmap is not looked for at every paint. A
  // failed image stays null, which is why the drawing code tests isNull.
  m_imagesLoaded = true;
  for (int i = 0; i < kImageCount; ++i) m_images[i].load(InstallBitmapPath(kImageNames[i]), "BMP");
}

// A stored positive estimate ends later calls at the first test, so it lasts until SetValues
// replaces it. A negative result means no estimate is possible and changes nothing.
void CBMIBarWnd::EstimateIfNeeded() {
  if (m_bodyFat > 0) return;
  const double estimate = EstimateBodyFat(BodyMassIndex(m_height, m_weight), m_age, m_sex);
  if (estimate < 0) return;
  m_bodyFat = estimate;
  m_estimated = true;
}

int CBMIBarWnd::BmiMarkerX(int width) const {
  if (m_height <= 0 || m_weight <= 0) return 0;
  // Only the bar's left edge and width matter here; the height of 100 is a filler. A width of 420
  // gives left 10, bar width 400 and quarters of 100.
  const QRect bar = BarRectOf(width, 0, 100);
  return BmiScalePosition(BodyMassIndex(m_height, m_weight), bar.left(), bar.width() / 4);
}

int CBMIBarWnd::GoalMarkerX(int width) const {
  if (m_height <= 0 || m_goalWeight <= kLeastGoalWeight) return 0;
  const QRect bar = BarRectOf(width, 0, 100);
  return BmiScalePosition(BodyMassIndex(m_height, m_goalWeight), bar.left(), bar.width() / 4);
}

int CBMIBarWnd::BodyFatMarkerX(int width) {
  // May store an estimate, which is why this method is not const while the other two marker
  // methods are.
  EstimateIfNeeded();
  if (m_bodyFat <= 0) return 0;
  const QRect bar = BarRectOf(width, 0, 100);
  return BodyFatScalePosition(m_bodyFat, m_bounds, bar.left(), bar.width() / kFatFillCount);
}

void CBMIBarWnd::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  // A height of 0 stands for no values yet; without an active user it stays 0 and the next paint
  // tries again.
  if (m_height == 0) TakeUserValues();
  if (!m_imagesLoaded) LoadImages();
  QPainter painter(this);
  if (!m_images[kLightGreen].isNull()) painter.drawImage(rect(), m_images[kLightGreen]);
  else painter.fillRect(rect(), QColor(226, 245, 220));
  // Below 50 pixels only the background is shown.
  if (height() < 50) return;
  // Both halves round up: at height 101 each is 51 high and they share row 50, which lies outside
  // both bars.
  const int half = height() / 2;
  PaintBmiScale(painter, QRect(0, 0, width(), height() - half));
  PaintBodyFatScale(painter, QRect(0, half, width(), height() - half));
}

void CBMIBarWnd::PaintBmiScale(QPainter& painter, const QRect& h) {
  const QRect bar = BarRect(h);
  const int quarter = bar.width() / 4;
  // Widget widths under 40 leave quarters of less than 5 pixels, and then the whole upper half,
  // headings included, stays empty.
  if (quarter < 5) return;
  // Height in metres squared, which turns an index into a weight: 180 cm gives 3.24, so index 25
  // stands for 81 kg.
  const double h2 = (m_height / 100) * (m_height / 100);
  for (int q = 0; q < 4; ++q) {
    const QRect r(bar.left() + q * quarter, bar.top(), quarter, bar.height());
    // The four category images follow each other in Image_E from kLightBlue on, so q selects them
    // directly.
    if (!m_images[kLightBlue + q].isNull()) painter.drawImage(r, m_images[kLightBlue + q]);
  }
  const auto marker = [&](int x, Image_E image) {
    // Position 0 means no marker. The 1 is added because QRect::bottom() is the last row inside
    // the bar, not the edge below it.
    if (x >= 1 && !m_images[image].isNull()) painter.drawImage(EdgeRect(x - 2, bar.top(), x + 2, bar.bottom() + 1), m_images[image]);
  };
  marker(BmiMarkerX(width()), kPurpleBar);
  // Drawn second, so the goal marker lies on top where both positions meet. The category texts
  // come later and cover both.
  marker(GoalMarkerX(width()), kBlueBar);
  static const char* const kNames[] = {"Underweight", "Normal Weight", "Overweight", "Obesity"};
  for (int q = 0; q < 4; ++q) {
    QString text;
    // Weight limits need a height; without one the texts show the index ranges alone.
    if (m_height > 0) {
      const QString w185 = WeightText(h2 * 18.5), w2499 = WeightText(h2 * 24.99), w25 = WeightText(h2 * 25),
                    w2999 = WeightText(h2 * 29.99), w30 = WeightText(h2 * 30);
      const QString forms[] = {QStringLiteral("%1\nBMI < 18.5\n< %2").arg(QLatin1String(kNames[0]), w185),
                               QStringLiteral("%1\nBMI:18.5 ~ 24.99\n%2 ~ %3").arg(QLatin1String(kNames[1]), w185, w2499),
                               QStringLiteral("%1\nBMI:25 ~ 29.99\n%2 ~ %3").arg(QLatin1String(kNames[2]), w25, w2999),
                               QStringLiteral("%1\nBMI >= 30\n>= %2").arg(QLatin1String(kNames[3]), w30)};
      text = forms[q];
    } else {
      const QString forms[] = {QStringLiteral("Underweight\nBMI < 18.5"), QStringLiteral("Normal Weight\nBMI:18.5 ~ 24.99"),
                               QStringLiteral("Overweight\nBMI:25 ~ 29.99"), QStringLiteral("Obesity\n BMI >= 30")};
      text = forms[q];
    }
    QRect r(bar.left() + q * quarter, bar.top(), quarter, bar.height());
    const int line = painter.fontMetrics().height();
    // Moves the text down by a fifth of the spare height: a bar of 100 and a line of 15 give 17
    // pixels.
    if (line < r.height()) r.setTop(r.top() + (r.height() - line) / 5);
    painter.setPen(q == 0 ? Qt::black : Qt::white);
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
  }
  const double bmi = BodyMassIndex(m_height, m_weight);
  int x = bar.left();
  painter.setPen(Qt::black);
  const int y = h.top() + 10;
  if (bmi > 0) {
    const QString t = QString::asprintf("Weight: %s, BMI: %.1f", qPrintable(WeightText(m_weight)), bmi);
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), t);
    // The goal text follows 10 pixels after the weight text, or starts at the bar's left edge when
    // there is none.
    x += painter.fontMetrics().horizontalAdvance(t) + 10;
  }
  // The test of h2 also guards the division by it below.
  if (h2 > 0 && m_goalWeight > kLeastGoalWeight) {
    const QString t = QString::asprintf("Goal: %s, BMI: %.1f", qPrintable(WeightText(m_goalWeight)), m_goalWeight / h2);
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), t);
  }
}

void CBMIBarWnd::PaintBodyFatScale(QPainter& painter, const QRect& h) {
  const QRect bar = BarRect(h);
  const int fifth = bar.width() / kFatFillCount;
  for (int i = 0; i < kFatFillCount; ++i)
    painter.fillRect(QRect(bar.left() + i * fifth, bar.top(), fifth, bar.height()), kFatFills[i]);
  // Must run before the heading is built: it may fill in m_bodyFat and m_estimated, which the
  // heading shows.
  const int m = BodyFatMarkerX(width());
  if (m >= 1 && !m_images[kPurpleBar].isNull())
    painter.drawImage(EdgeRect(m - 2, bar.top(), m + 2, bar.bottom() + 1), m_images[kPurpleBar]);
  // The doubled percent sign prints a single one. Without a usable value the heading reads 0.0.
  QString heading = QString::asprintf(m_sex != 0 ? "General Body Fat Percentage Categories (for Women %%fat): %.1f"
                                                 : "General Body Fat Percentage Categories (for Men %%fat): %.1f",
                                      m_bodyFat > 0 ? m_bodyFat : 0.0);
  if (m_estimated) heading += QStringLiteral("(estimated)");
  painter.setPen(Qt::black);
  painter.drawText(QPoint(h.left() + 10, h.top() + 10 + painter.fontMetrics().ascent()), heading);
  const BodyFatBounds_S& b = m_bounds;
  // Same order as kFatFills, from the leanest category up; the last has only a lower limit.
  const QString texts[] = {
      QString::asprintf("EssentialFat\nBody Fat\n%d%% ~ %d%%", b.essentialLow, b.essentialHigh),
      QString::asprintf("Athletes\nBody Fat\n%d%% ~ %d%%", b.athletesLow, b.athletesHigh),
      QString::asprintf("Fitness\nBody Fat\n%d%% ~ %d%%", b.fitnessLow, b.fitnessHigh),
      QString::asprintf("Acceptable\nBody Fat\n%d%% ~ %d%%", b.acceptableLow, b.acceptableHigh),
      QString::asprintf("Obese\nBody Fat\n%d%%+", b.obese)};
  for (int i = 0; i < kFatFillCount; ++i)
    painter.drawText(QRect(bar.left() + i * fifth, bar.top() + 10, fifth, bar.height() - 10),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, texts[i]);
}
