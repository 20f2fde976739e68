#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// The six-step scales of the rating (field kind 9) and the price rating (kind 16): a stored value
// is the step's text or its digit; each step has a 60 x 12 picture in the "Res" folder of the
// program's web folder. The image list holds the steps 5 down to 0, six entries always (a blank
// one for a picture that cannot be read).
class CRatingImageList {
 public:
  static constexpr int kWidth = 60;
  static constexpr int kHeight = 12;
  static constexpr int kSteps = 6;

  // The pictures, loaded on the first call.
  const std::vector<QImage>& LoadImages();
  // Step 1 to 5; "None" for any other.
  static QString GetLevelText(int32_t step);
  // The picture's file name for a stored value; "Rating_0.png" when the value matches no step.
  static QString GetImageFile(const QString& value);

  // The step a value names on a scale (texts of steps 5 down to 0), or -1.
  static int32_t MatchStep(const QString& value, const uint32_t (&textIds)[kSteps]);
  // The folder of the pictures: "<program folder>web/images/Res/".
  static QString ResFolder();

 protected:
  virtual QString FileOfStep(int32_t step) const;

 private:
  std::vector<QImage> m_images;
};

class CPriceRatingImageList : public CRatingImageList {
 public:
  // "PriceRating_0.png" when the value matches no step.
  static QString GetImageFile(const QString& value);

 protected:
  QString FileOfStep(int32_t step) const override;
};
