/*
 * Counts each shown photo down from 36 and moves the slider only on ticks without a photo, so
 * Start has to reset the state before a new run.
 */
#include "wayfarn/TrackReplay.h"

namespace {

constexpr int32_t kOpenAt = 31;   // countdown before the tick that opens the balloon
constexpr int32_t kCloseAt = 6;   // countdown after the tick that closes it

}  // namespace

int32_t TrackReplay::StepSize(int32_t speedIndex) {
  constexpr int32_t kSteps[] = {40, 20, 8, 5, 1};
  return speedIndex >= 0 && speedIndex < 5 ? kSteps[speedIndex] : 10;
}

void TrackReplay::Start() {
  m_photo = 0;
  m_showing = false;
  m_countdown = 0;
}

TrackReplay::Tick_S TrackReplay::Tick(int32_t speedIndex, bool slideShow, int32_t position, int32_t photoCount,
                                      const std::function<int64_t(int32_t photo)>& photoPosition) {
  Tick_S tick;
  tick.step = StepSize(speedIndex);
  if (slideShow && m_photo < photoCount && !m_showing) {
    const int64_t at = photoPosition(m_photo);
    if (position >= at) {
      m_showing = true;
      m_countdown = kShowTicks;
      tick.showPhoto = m_photo;
    } else if (position + tick.step > at) {
      // The step is cut so that the slider lands on the photo: at 100 with a step of 20 and a
      // photo at 105 it moves 5, and the next tick shows the photo.
      tick.step = static_cast<int32_t>(at - position);
    }
  }
  if (!m_showing) {
    tick.move = true;
    return tick;
  }
  // The tick that starts a photo already counts: tick 6 finds 31 here, tick 30 leaves 6 and tick
  // 36 leaves 0.
  const int32_t before = m_countdown--;
  if (before == kOpenAt) {
    tick.balloon = 1;
    tick.balloonPhoto = m_photo;
  }
  if (m_countdown == kCloseAt) tick.balloon = 0;
  if (m_countdown <= 0) {
    m_showing = false;
    ++m_photo;
  }
  return tick;
}
