#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

#include "velorit/BodyMassScales.h"
#include "utMsgHub.h"

// The body-mass bars: in the upper half the index on its four categories with a marker for the
// present index and one for the goal weight's, in the lower half the body fat on the five
// categories of the sex, estimated from index, age and sex when none was measured. Values all 0
// take the active user's at the next paint. Repaints on hub codes 300, 302 and 308.
class CBMIBarWnd : public QWidget {
 public:
  explicit CBMIBarWnd(QWidget* parent = nullptr);
  ~CBMIBarWnd() override;

  // Height cm, weight kg, body fat % (0 or less: not measured), sex 0 male 1 female, age in years
  // (negative: unknown, then no body fat is estimated).
  void SetValues(double heightCm, double weightKg, double bodyFat, int32_t sex, int32_t age);
  void SetGoalWeight(double kg) { m_goalWeight = kg; }

  double GetBodyFat() const { return m_bodyFat; }
  bool IsEstimated() const { return m_estimated; }
  double GetHeight() const { return m_height; }
  double GetWeight() const { return m_weight; }
  double GetGoalWeight() const { return m_goalWeight; }
  // The present and the goal marker of the index scale and the body-fat marker, for a client
  // width; 0 when the marker is not drawn.
  int BmiMarkerX(int width) const;
  int GoalMarkerX(int width) const;
  int BodyFatMarkerX(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void TakeUserValues();
  void LoadImages();
  void EstimateIfNeeded();
  void PaintBmiScale(QPainter& painter, const QRect& half);
  void PaintBodyFatScale(QPainter& painter, const QRect& half);

  enum Image_E { kLightGreen, kLightBlue, kGreen, kOrange, kRed, kPurpleBar, kBlueBar, kImageCount };
  int32_t m_listenerId = 0;
  std::array<QImage, kImageCount> m_images;
  bool m_imagesLoaded = false;
  double m_height = 0, m_weight = 0, m_bodyFat = 0, m_goalWeight = 0;
  bool m_estimated = false;
  int32_t m_sex = 0, m_age = 0;
  BodyFatBounds_S m_bounds = BodyFatBoundsOf(0);
};
