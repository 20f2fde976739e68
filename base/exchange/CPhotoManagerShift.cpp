#include <QString>
#include <chrono>
#include <thread>

#include "CPhotoManager.h"

namespace {

// How long a failure message stays readable before the run goes on.
constexpr std::chrono::milliseconds kFailurePause{3000};

int64_t Span(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds) {
  int64_t span = days * 864000000000LL + hours * 36000000000LL + minutes * 600000000LL + seconds * 10000000LL;
  return forward ? span : -span;
}

std::u16string FailureText(const std::u16string& name) {
  return QStringLiteral("Can not change time of %1").arg(QString::fromStdU16String(name)).toStdU16String();
}

}  // namespace

bool CPhotoManager::ShiftList(const std::vector<CPhoto*>& photos, int64_t span, PhotoProgress_F progress,
                              void* userData) {
  const int32_t count = static_cast<int32_t>(photos.size());
  int32_t done = 0;
  for (CPhoto* photo : photos) {
    if (!photo->SetShotTime(span) && progress) {
      if (!progress(done * 100 / count, FailureText(photo->GetFileName()).c_str(), userData)) return false;
      std::this_thread::sleep_for(kFailurePause);
    }
    if (progress) {
      ++done;
      if (!progress(done * 100 / count, photo->GetFileName().c_str(), userData)) return false;
    }
  }
  return true;
}

bool CPhotoManager::ShiftAllTimes(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                                  PhotoProgress_F progress, void* userData) {
  const int64_t span = Span(forward, days, hours, minutes, seconds);
  if (span == 0) return false;
  std::vector<CPhoto*> photos;
  for (auto& photo : m_photos) photos.push_back(photo.get());
  // The binding walks the lists in time order: a shift may change that order.
  m_unsorted = true;
  if (!ShiftList(photos, span, progress, userData)) return true;
  for (auto& item : m_media) item->AddToTime(span);
  return true;
}

bool CPhotoManager::ShiftPhotoTimes(const std::vector<CPhoto*>& photos, bool forward, int32_t days,
                                    int32_t hours, int32_t minutes, int32_t seconds, PhotoProgress_F progress,
                                    void* userData) {
  const int64_t span = Span(forward, days, hours, minutes, seconds);
  if (span == 0) return false;
  m_unsorted = true;
  ShiftList(photos, span, progress, userData);
  return true;
}
