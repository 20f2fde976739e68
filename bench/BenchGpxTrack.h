/*
 * Writes the track as text straight to the file, one line per point, without building a document
 * in memory. Each point follows from its index alone, so nothing carries over between calls: a
 * file of points 0 to 999 is continued exactly by one written with first 1000.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Writes a GPX file of one track of `count` points, point `first` onwards of one long ride: one
// second apart from 2011-05-01 08:00:00 UTC, each with elevation, time and, with extensions, a heart
// rate in Garmin's TrackPointExtension.
inline void WriteBenchGpxTrack(const std::filesystem::path& path, int32_t first, int32_t count,
                               bool extensions = true) {
  constexpr int64_t kStart = 1304236800;  // 2011-05-01 08:00:00 UTC
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
         "<trk><name>Long ride</name><trkseg>\n";
  char line[512];
  for (int32_t i = first; i < first + count; ++i) {
    const std::time_t t = static_cast<std::time_t>(kStart + i);
    std::tm parts{};
    // UTC rather than local time, so the Z in the stamp holds in any time zone; point 3600 gets
    // 09:00:00Z.
    gmtime_r(&t, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    // Latitude climbs steadily while longitude restarts every 5000 points: point 4999 lies at
    // 8.04999, point 5000 at 8.0 again.
    const double latitude = 47.0 + i * 1e-6, longitude = 8.0 + (i % 5000) * 1e-5;
    const double elevation = 400.0 + (i % 700) * 0.25;
    const int n =
        extensions
            ? std::snprintf(line, sizeof line,
                            "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.3f</ele><time>%s</time>"
                            "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>%d</gpxtpx:hr>"
                            "</gpxtpx:TrackPointExtension></extensions></trkpt>\n",
                            latitude, longitude, elevation, stamp, 90 + i % 80)
            : std::snprintf(line, sizeof line,
                            "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.3f</ele><time>%s</time></trkpt>\n",
                            latitude, longitude, elevation, stamp);
    // The count from snprintf leaves out the terminating null, so none reaches the file; both line
    // forms stay well under the 512 bytes.
    out.write(line, n);
  }
  out << "</trkseg></trk>\n</gpx>\n";
}
