#pragma once

#include <cstdio>
#include <string>

// GPX text of one trk named "Ride" of `points` points with an elevation and, with extensions, a
// heart rate in Garmin's TrackPointExtension, one second apart from 2011-05-01 08:00:00 UTC, all
// within the morning.
inline std::string LongGpxTrack(int points, bool extensions = true) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
      "<trk><name>Ride</name><trkseg>\n";
  for (int i = 0; i < points; ++i) {
    char point[320];
    std::snprintf(point, sizeof point,
                  "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.3f</ele><time>2011-05-01T%02d:%02d:%02dZ</time>",
                  47.0 + i * 1e-5, 8.0 + (i % 700) * 1e-4, 400.0 + (i % 300) * 0.25, 8 + i / 3600,
                  i / 60 % 60, i % 60);
    text += point;
    if (extensions) {
      std::snprintf(point, sizeof point,
                    "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>%d</gpxtpx:hr>"
                    "</gpxtpx:TrackPointExtension></extensions>",
                    90 + i % 80);
      text += point;
    }
    text += "</trkpt>\n";
  }
  return text + "</trkseg></trk>\n</gpx>\n";
}
