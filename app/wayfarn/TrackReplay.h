#pragma once

#include <cstdint>
#include <functional>

// The replay clock of the track list, one call per timer tick: it tells how far the slider moves
// and, with the slide show on, when the map turns to the next photo (by shot time) and when that
// photo's balloon opens and closes. A photo is shown for 36 ticks, during which the slider waits:
// the balloon opens on the sixth tick and closes when six are left.
class TrackReplay {
 public:
  static constexpr int32_t kShowTicks = 36;

  // Slider positions per tick for the speed list's entries "Very fast" to "Very slow"; 10 when
  // nothing is chosen.
  static int32_t StepSize(int32_t speedIndex);

  struct Tick_S {
    bool move = false;      // advance the slider by step
    int32_t step = 0;
    int32_t showPhoto = -1;  // turn the map to this photo
    int32_t balloon = -1;    // 1 open the current photo's balloon, 0 close it
    int32_t balloonPhoto = -1;
  };

  // A new run begins with the first photo.
  void Start();
  // photoPosition gives the slider position of photo i (0 to photoCount - 1).
  Tick_S Tick(int32_t speedIndex, bool slideShow, int32_t position, int32_t photoCount,
              const std::function<int64_t(int32_t photo)>& photoPosition);

  int32_t CurrentPhoto() const { return m_photo; }
  bool IsShowing() const { return m_showing; }
  int32_t Countdown() const { return m_countdown; }

 private:
  int32_t m_photo = 0;
  bool m_showing = false;
  int32_t m_countdown = 0;
};
