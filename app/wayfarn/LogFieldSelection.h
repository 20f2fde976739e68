#pragma once

#include <array>
#include <cstdint>

// Which of the twenty log fields (raw-data grid columns) are shown: date and time, an always-on
// field, valid, latitude, longitude, height, speed, heading, DSTA, DAGE, PDOP, HDOP, VDOP, NSAT,
// SID, elevation, azimuth, SNR, RCR, distance.
struct LogFieldSelection_S {
  static constexpr int kCount = 20;
  std::array<uint8_t, kCount> fields{};

  // Clears every flag; mode 2 then sets 0 to 18, mode 1 sets 0, 2 to 6 and 18.
  void Reset(int mode) {
    fields.fill(0);
    if (mode == 2) {
      for (int i = 0; i <= 18; ++i) fields[static_cast<size_t>(i)] = 1;
    } else if (mode == 1) {
      for (int i : {0, 2, 3, 4, 5, 6, 18}) fields[static_cast<size_t>(i)] = 1;
    }
  }
};
