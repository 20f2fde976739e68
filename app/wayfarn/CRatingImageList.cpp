/*
 * Maps a stored rating or price value to a step from 0 to 5, and a step to its picture file or its
 * language text. The text tables, the matching loop and the loaded image list all run from step 5
 * down to 0, so step s sits at index 5 - s in each of them. A value that matches nothing is shown
 * with the picture of step 0.
 */
#include "wayfarn/CRatingImageList.h"

#include <algorithm>

#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

namespace {

constexpr uint32_t kRatingTexts[CRatingImageList::kSteps] = {IDS_RATING_5, IDS_RATING_4, IDS_RATING_3,
                                                             IDS_RATING_2, IDS_RATING_1, IDS_RATING_NONE};
constexpr uint32_t kPriceTexts[CRatingImageList::kSteps] = {IDS_PRICE_5, IDS_PRICE_4, IDS_PRICE_3,
                                                            IDS_PRICE_2, IDS_PRICE_1, IDS_RATING_NONE};

QString LangText(uint32_t id) { return QString::fromStdU16String(LoadLangString(id).GetStr()); }

QString RatingFile(int32_t step) { return QStringLiteral("Rating_%1.png").arg(step); }
QString PriceFile(int32_t step) { return QStringLiteral("PriceRating_%1.png").arg(step); }

}  // namespace

int32_t CRatingImageList::MatchStep(const QString& value, const uint32_t (&textIds)[kSteps]) {
  for (int32_t i = 0; i < kSteps; ++i) {
    const int32_t step = kSteps - 1 - i;
    // Index 1 stands for step 4, so both the text at index 1 and the digit "4" return 4.
    if (value == LangText(textIds[i]) || value == QString::number(step)) return step;
  }
  return -1;
}

QString CRatingImageList::GetLevelText(int32_t step) {
  return LangText(step >= 1 && step <= 5 ? kRatingTexts[kSteps - 1 - step] : IDS_RATING_NONE);
}

QString CRatingImageList::GetImageFile(const QString& value) {
  return RatingFile(std::max(MatchStep(value, kRatingTexts), 0));
}

QString CPriceRatingImageList::GetImageFile(const QString& value) {
  return PriceFile(std::max(MatchStep(value, kPriceTexts), 0));
}

QString CRatingImageList::FileOfStep(int32_t step) const { return RatingFile(step); }
QString CPriceRatingImageList::FileOfStep(int32_t step) const { return PriceFile(step); }

QString CRatingImageList::ResFolder() {
  QString folder = QString::fromStdU16String(TripMgr::Instance().GetProgramFolder().GetStr());
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder + QStringLiteral("web/images/Res/");
}

const std::vector<QImage>& CRatingImageList::LoadImages() {
  // A filled list marks the pictures as loaded. Unreadable files get a blank image below, so one
  // pass stores six entries and this object does not read the files again.
  if (!m_images.empty()) return m_images;
  for (int32_t step = kSteps - 1; step >= 0; --step) {
    QImage image(ResFolder() + FileOfStep(step));
    if (image.isNull()) {
      image = QImage(kWidth, kHeight, QImage::Format_ARGB32);
      image.fill(Qt::white);
    }
    m_images.push_back(image.convertToFormat(QImage::Format_ARGB32));
  }
  return m_images;
}
