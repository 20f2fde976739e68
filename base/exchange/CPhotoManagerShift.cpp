/*
 * Moves the shot times of all photos, or of chosen ones, by one signed span, both in the files and
 * in the listed objects. ShiftList works out each new time, writes the files through run and then
 * copies the successes back into the photos. Its callers mark the lists unsorted afterwards, and a
 * complete shift of all photos moves the media times as well.
 */
#include <QString>
#include <chrono>
#include <optional>

#include "CPhotoManager.h"
#include "CancelScope.h"

namespace {

// How long a failure message stays readable before the run goes on.
constexpr std::chrono::milliseconds kFailurePause{3000};

// Counts in steps of 100 nanoseconds, 10000000 to the second. Going back 1 hour 30 minutes gives
// -(36000000000 + 18000000000) = -54000000000.
int64_t Span(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds) {
  int64_t span = days * 864000000000LL + hours * 36000000000LL + minutes * 600000000LL + seconds * 10000000LL;
  return forward ? span : -span;
}

std::u16string FailureText(const std::u16string& name) {
  return QStringLiteral("Can not change time of %1").arg(QString::fromStdU16String(name)).toStdU16String();
}

}  // namespace

// Returns false if the run was stopped, but files written before that still get their new time in
// the list. shifts runs parallel to photos, so one index serves both.
bool CPhotoManager::ShiftList(const std::vector<CPhoto*>& photos, int64_t span,
                              const PhotoProgress_F& progress, const PhotoRun_F& run,
                              ReadOnlyNames* readOnly) {
  // What each file takes, read here; the part writes the files and notes how each went.
  struct Shift {
    std::u16string name;
    std::optional<CPhoto::ShotTimeWrite> write;
    FileWrite outcome;
  };
  std::vector<Shift> shifts;
  for (CPhoto* photo : photos) shifts.push_back({photo->GetFileName(), photo->ShotTimeShiftedBy(span)});
  const int32_t count = static_cast<int32_t>(shifts.size());
  const bool whole = Offloaded(run, [&] {
    int32_t done = 0;
    for (Shift& shift : shifts) {
      if (shift.write)
        shift.outcome = WriteUnlessReadOnly(shift.write->path, [&] { return CPhoto::WriteShotTime(*shift.write); });
      // A photo whose time can't be shifted has no write and is reported as a failure too; a
      // read-only file is collected for the caller instead.
      if (!shift.outcome.written && !shift.outcome.readOnly && progress) {
        if (!progress(done * 100 / count, FailureText(shift.name).c_str()) ||
            !CancelScope::Pause(kFailurePause))
          return false;
      }
      if (progress) {
        ++done;
        if (!progress(done * 100 / count, shift.name.c_str())) return false;
      }
    }
    return true;
  });
  for (size_t i = 0; i < photos.size(); ++i) {
    if (shifts[i].outcome.written) photos[i]->ShotTimeWritten(shifts[i].write->time);
    if (shifts[i].outcome.readOnly && readOnly) readOnly->push_back(shifts[i].name);
  }
  return whole;
}

bool CPhotoManager::ShiftAllTimes(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                                  const PhotoProgress_F& progress, const PhotoRun_F& run,
                                  ReadOnlyNames* readOnly) {
  const int64_t span = Span(forward, days, hours, minutes, seconds);
  if (span == 0) return false;
  std::vector<CPhoto*> photos;
  for (auto& photo : m_photos) photos.push_back(photo.get());
  const bool whole = ShiftList(photos, span, progress, run, readOnly);
  // The binding walks the lists in time order: a shift may change that order.
  m_unsorted = true;
  // After a stop the media keep their times. The result is true all the same: false means only
  // that the span was zero.
  if (!whole) return true;
  for (auto& item : m_media) item->AddToTime(span);
  return true;
}

bool CPhotoManager::ShiftPhotoTimes(const std::vector<CPhoto*>& photos, bool forward, int32_t days,
                                    int32_t hours, int32_t minutes, int32_t seconds,
                                    const PhotoProgress_F& progress, const PhotoRun_F& run,
                                    ReadOnlyNames* readOnly) {
  const int64_t span = Span(forward, days, hours, minutes, seconds);
  if (span == 0) return false;
  ShiftList(photos, span, progress, run, readOnly);
  m_unsorted = true;
  return true;
}
