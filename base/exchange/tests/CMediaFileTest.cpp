/*
 * Tests how CMediaFile recognises media by file extension, keeps its time and its bound POI, and
 * finds a position along a track during playback. The files hold a single "x", so nothing here
 * depends on real video content. The fixture supplies the temporary folder, the project, and the
 * POIs and lines.
 */
#include "CMediaFile.h"

#include <gtest/gtest.h>

#include "ExportProjectFixture.h"
#include "vrkPOIOps.h"

namespace {

class CMediaFileTest : public ExportProjectFixture {};

TEST_F(CMediaFileTest, MediaTypesAndRecords) {
  struct Case {
    const char* name;
    bool media;
  } cases[] = {{"clip.MP4", true}, {"a.Wmv", true},  {"b.dvr-ms", true},
               {"c.mpeg", false},  {"d.mkv", false}, {"e.3gp", false},
               {"f.m4a", false},   {"g.mp3", false}, {"noextension", false}};
  // Upper and mixed case must be accepted; a file that is not media gets neither a record nor a
  // time.
  for (const Case& c : cases) {
    temp().writeFile(c.name, "x");
    CMediaFile item((tempPath() / c.name).u16string(), 0, 0, nullptr, project_.get());
    EXPECT_EQ(IsMediaFile(item), c.media) << c.name;
    EXPECT_EQ(item.GetFileRecord() != nullptr, c.media) << c.name;
    EXPECT_EQ(item.GetTime() != 0, c.media) << c.name;
  }
  // The name alone decides the type, so a file that does not exist is still media, but its time
  // stays 0.
  CMediaFile missing((tempPath() / "gone.avi").u16string(), 0, 0, nullptr, nullptr);
  EXPECT_TRUE(IsMediaFile(missing));
  EXPECT_EQ(missing.GetTime(), 0u);

  temp().writeFile("clip.mp4", "x");
  CMediaFile clip((tempPath() / "clip.mp4").u16string(), 0, -480, nullptr, project_.get());
  EXPECT_TRUE(clip.IsMp4());
  uint64_t before = clip.GetTime();
  // 6000000000 units of 100 ns are 600 seconds, so the clip moves ten minutes back.
  EXPECT_TRUE(clip.AddToTime(-6000000000LL));
  EXPECT_EQ(clip.GetTime(), before - 6000000000ULL);
  vrkPOI_C* first = Poi(u"a", 1, 2, 0);
  vrkPOI_C* second = Poi(u"b", 1, 2, 0);
  clip.SetBoundPOI(first);
  // Binding to a second POI must release the first, and binding to null must release the second.
  clip.SetBoundPOI(second);
  EXPECT_EQ(GetObjectMediaFile(second), &clip);
  EXPECT_EQ(GetObjectMediaFile(first), nullptr);
  clip.SetBoundPOI(nullptr);
  EXPECT_EQ(GetObjectMediaFile(second), nullptr);
}

TEST_F(CMediaFileTest, PositionAtPlaybackTime) {
  // The last two points share one time, so the track ends with a step of zero length.
  vrkLine_C* line = Line(u"l", {{120.0, 24.0, 0, 1000}, {120.0, 24.1, 0, 1010}, {120.0, 24.1, 0, 1010}});
  temp().writeFile("v.avi", "x");
  CMediaFile video((tempPath() / "v.avi").u16string(), 0, 0, nullptr, nullptr);
  double lat = 0, lon = 0;
  // Without a matched point there is no place on the track to start from.
  EXPECT_FALSE(video.GetPositionAtTime(0, lat, lon));
  video.SetMatchedPoint(vrkLine::GetFirstWayPoint(line));
  struct Case {
    int64_t seconds;
    bool found;
    double latitude;
  } cases[] = {{0, true, 24.0}, {4, true, 24.04}, {10, true, 24.1}, {11, false, 0}};
  for (const Case& c : cases) {
    // Seconds become 100 ns units. At 4 of 10 seconds the latitude is 24.0 + 0.1 * 4 / 10 = 24.04;
    // 10 is still on the track, 11 is past its end.
    EXPECT_EQ(video.GetPositionAtTime(c.seconds * 10000000, lat, lon), c.found) << c.seconds;
    if (c.found) {
      EXPECT_NEAR(lat, c.latitude, 1e-9) << c.seconds;
    }
  }
}

}  // namespace
