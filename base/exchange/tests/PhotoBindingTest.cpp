#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <map>

#include "CPhotoManager.h"
#include "ExportProjectFixture.h"
#include "PhotoBindMarks.h"
#include "PhotoMatchTable.h"
#include "PhotoTestFiles.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMinute = 600000000ULL;

TEST(PhotoMatchTableTest, EarlierCandidateFirstWithinTolerance) {
  PhotoMatchTable_C table;
  EXPECT_TRUE(table.Append(nullptr, 1000 * kMinute));
  EXPECT_TRUE(table.Append(nullptr, 1010 * kMinute));
  EXPECT_FALSE(table.Append(nullptr, 1005 * kMinute));  // not newer than the last taken
  EXPECT_FALSE(table.Append(nullptr, 1010 * kMinute));
  EXPECT_TRUE(table.Append(nullptr, 1250 * kMinute));
  ASSERT_EQ(table.Size(), 3u);
  struct Case {
    const char* name;
    uint64_t minute;
    ptrdiff_t expected;
  } cases[] = {
      {"120 before the first", 880, 0},   {"121 before the first", 879, -1},
      {"on the first", 1000, 0},          {"8 after, 2 before", 1008, 0},
      {"on the second", 1010, 1},         {"120 after, 120 before", 1130, 1},
      {"121 after, 119 before", 1131, 2}, {"120 after the last", 1370, 2},
      {"121 after the last", 1371, -1},
  };
  size_t cursor = 0;
  for (const Case& c : cases) {
    size_t fresh = 0;
    EXPECT_EQ(table.Match(c.minute * kMinute, 120 * kMinute, fresh), c.expected) << c.name;
  }
  // One cursor shared by ascending times gives the same answers.
  for (uint64_t minute : {880, 1008, 1131, 1371}) {
    size_t fresh = 0;
    EXPECT_EQ(table.Match(minute * kMinute, 120 * kMinute, cursor),
              table.Match(minute * kMinute, 120 * kMinute, fresh))
        << minute;
  }
}

// Two overlapping tracks and five photos around the tolerance and radius edges.
class PhotoBindingTest : public ExportProjectFixture {
 protected:
  static constexpr int64_t kT0 = 1272700800;  // 2010-05-01 08:00:00 UTC

  void SetUp() override {
    ExportProjectFixture::SetUp();
    ASSERT_NE(CreateValueDef(project_.get(), u"Description", type_, 12, nullptr, false), nullptr);
    trackA_ = Line(
        u"A", {{120.0, 24.0, 10, kT0}, {120.0, 24.01, 11, kT0 + 600}, {120.0, 24.1, 12, kT0 + 4 * 3600}});
    // Starts inside A: its first point is older than A's last one and never enters the match.
    trackB_ = Line(u"B", {{121.0, 30.0, 20, kT0 + 300}, {121.0, 25.0, 21, kT0 + 5 * 3600}});
    manager_.SetProject(project_.get(), type_);
    manager_.SetIconLookup([this](const std::u16string& name) {
      lookups_.push_back(name);
      return name;
    });
  }

  // A copy of a real photo taken at kT0 + offset seconds (UTC), with a GPS position when given.
  std::u16string Photo(const std::string& name, int64_t offset, const double* latLon) {
    fs::path file = CopyTestPhoto("kodak-dc210.jpg", tempPath() / name);
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    utFileTime_C time = At(kT0 + offset);
    int y, mo, d, h, mi, s, ms;
    time.ToUtcParts(y, mo, d, h, mi, s, 0, ms);
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    exif["Exif.Photo.DateTimeOriginal"] = std::string(text);
    if (latLon) {
      exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
      exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
      for (int i = 0; i < 2; ++i) {
        Exiv2::URationalValue value;
        value.value_ = {{static_cast<uint32_t>(std::llround(latLon[i] * 1e7)), 10000000}, {0, 1}, {0, 1}};
        exif[i == 0 ? "Exif.GPSInfo.GPSLatitude" : "Exif.GPSInfo.GPSLongitude"] = value;
      }
    }
    image->setExifData(exif);
    image->writeMetadata();
    return file.u16string();
  }

  vrkLine_C* trackA_ = nullptr;
  vrkLine_C* trackB_ = nullptr;
  CPhotoManager manager_;
  std::vector<std::u16string> lookups_;
};

// A photo with GPS tags of its own matched to a track point takes the point's position and its
// time: the old GPSDateStamp and GPSTimeStamp go, by either writer.
TEST_F(PhotoBindingTest, WritingTheMatchedPositionWritesTheMatchedTime) {
  const double elsewhere[2] = {10.5, 20.5};
  for (const bool byTool : {true, false}) {
    const std::string name = byTool ? "tool.jpg" : "exiv2.jpg";
    const std::u16string path = Photo(name, 12 * 60, elsewhere);
    ASSERT_TRUE(EditWithExifTool({"-GPSDateStamp=2001:02:03", "-GPSTimeStamp=04:05:06"}, path)) << name;
    CPhoto* photo = manager_.AddPhotoFile(path);
    ASSERT_NE(photo, nullptr) << name;
    manager_.RebindPhotos();
    ASSERT_EQ(photo->GetMatchedPoint(), vrkWayPoint::GetNext(vrkLine::GetFirstWayPoint(trackA_), -1)) << name;
    ASSERT_TRUE(byTool ? photo->WriteGPSByTool() : photo->WriteGPSByProperty()) << name;
    const QJsonObject tags = ReadBackTags(path);
    EXPECT_NEAR(tags.value("GPSLatitude").toDouble(), 24.01, 1e-6) << name;
    // The point's time: kT0 + 600 s.
    EXPECT_EQ(tags.value("GPSDateStamp").toString().toStdString(), "2010:05:01") << name;
    EXPECT_EQ(tags.value("GPSTimeStamp").toString().toStdString(), "08:10:00") << name;
  }
}

// Two photos a minute apart at points 30 m apart share one placemark; read back from the trip
// (as after adding photos or opening it), each still writes its own point's position and time, and
// a position without a fix time clears the older GPS time.
TEST_F(PhotoBindingTest, PhotosSharingAPlacemarkWriteTheirOwnPointsAfterAReload) {
  const int64_t at = 6 * 3600;
  Line(u"C", {{120.5, 23.0, 5, kT0 + at}, {120.5, 23.00027, 6, kT0 + at + 60}});
  const std::u16string first = Photo("first.jpg", at, nullptr);
  const std::u16string second = Photo("second.jpg", at + 60, nullptr);
  manager_.AddPhotoFile(first);
  manager_.AddPhotoFile(second);
  manager_.RebindPhotos();
  ASSERT_EQ(manager_.FindPhoto(first)->GetBoundObject(), manager_.FindPhoto(second)->GetBoundObject());

  manager_.ReloadFromProject();
  ASSERT_EQ(manager_.FindPhoto(first)->GetBoundObject(), manager_.FindPhoto(second)->GetBoundObject());
  manager_.SaveGPSData(nullptr);
  const QJsonObject one = ReadBackTags(first);
  const QJsonObject two = ReadBackTags(second);
  EXPECT_NEAR(one.value("GPSLatitude").toDouble(), 23.0, 1e-6);
  EXPECT_NEAR(two.value("GPSLatitude").toDouble(), 23.00027, 1e-6);
  EXPECT_EQ(one.value("GPSDateStamp").toString().toStdString(), "2010:05:01");
  EXPECT_EQ(one.value("GPSTimeStamp").toString().toStdString(), "14:00:00");
  EXPECT_EQ(two.value("GPSTimeStamp").toString().toStdString(), "14:01:00");

  CPhoto* moved = manager_.FindPhoto(second);
  moved->SetMatchedPoint(nullptr);
  moved->SetPosition(23.5, 120.5, 0);
  ASSERT_TRUE(moved->WriteGPSByProperty());
  EXPECT_FALSE(ReadBackTags(second).contains("GPSTimeStamp"));
  moved->SetPosition(23.6, 120.5, 0);
  ASSERT_TRUE(EditWithExifTool({"-GPSDateStamp=2001:02:03", "-GPSTimeStamp=04:05:06"}, second));
  ASSERT_TRUE(moved->WriteGPSByTool());
  const QJsonObject third = ReadBackTags(second);
  EXPECT_NEAR(third.value("GPSLatitude").toDouble(), 23.6, 1e-6);
  EXPECT_FALSE(third.contains("GPSDateStamp"));
  EXPECT_FALSE(third.contains("GPSTimeStamp"));
}

// The binding marks are the program's own: a placed photo's placemark shows no "1" in its balloon
// or page text, also in a trip whose older definition of a mark is visible.
TEST_F(PhotoBindingTest, TheBindingMarksStayOutOfThePageTexts) {
  vrkValD_C* older = CreateValueDef(project_.get(), u"autobind", type_, 3, nullptr, false);
  ASSERT_NE(older, nullptr);
  CPhoto* photo = manager_.AddPhotoFile(Photo("p.jpg", 8 * 60, nullptr));
  ASSERT_NE(photo, nullptr);
  manager_.RebindPhotos();
  auto* poi = static_cast<vrkPOI_C*>(photo->GetBoundObject());
  ASSERT_NE(poi, nullptr);
  ASSERT_TRUE(IsAutoBound(poi));
  MarkManualBind(project_.get(), type_, poi);
  ASSERT_TRUE(IsManualBound(poi));
  EXPECT_TRUE(older->IsHidden());
  utWString_C values;
  poi->BuildValuesHtml(values);
  EXPECT_EQ(std::u16string(values.GetStr()), u"");
  utWString_C marker;
  poi->WriteJsMarker(marker, u"", false, 1, nullptr);
  EXPECT_NE(std::u16string(marker.GetStr()).find(u"'memo':'',"), std::u16string::npos);
}

TEST_F(PhotoBindingTest, TracksPhotosAndPOIs) {
  const double near20m[2] = {24.01 + 20 / 111195.0, 120.0};
  const double far60m[2] = {24.01 + 60 / 111195.0, 120.0};
  struct Case {
    const char* name;
    int64_t offset;
    const double* gps;
    const char* point;      // "a0", "a1", "a2", "b1" or "" for none
    const char* samePOIAs;  // another case's POI, "" for its own, "-" for none
  } cases[] = {
      {"p1 2 min after a1", 12 * 60, nullptr, "a1", ""},
      {"p2 exactly 120 min before the first", -120 * 60, nullptr, "a0", ""},
      {"p3 exactly 120 min after the last", 7 * 3600, nullptr, "b1", ""},
      {"p4 121 min late, 20 m from p1", 7 * 3600 + 60, near20m, "", "p1 2 min after a1"},
      {"p5 121 min late, 60 m from p1", 7 * 3600 + 120, far60m, "", ""},
  };
  std::map<std::string, CPhoto*> photos;
  int i = 0;
  for (const Case& c : cases) {
    CPhoto* photo = manager_.AddPhotoFile(Photo("p" + std::to_string(++i) + ".jpg", c.offset, c.gps));
    ASSERT_NE(photo, nullptr) << c.name;
    photos[c.name] = photo;
  }
  std::map<std::string, vrkWayPoint_C*> points = {
      {"a0", vrkLine::GetFirstWayPoint(trackA_)},
      {"a1", vrkWayPoint::GetNext(vrkLine::GetFirstWayPoint(trackA_), -1)},
      {"a2", vrkLine::GetLastWayPoint(trackA_)},
      {"b1", vrkLine::GetLastWayPoint(trackB_)},
      {"", nullptr}};

  for (int run = 0; run < 2; ++run) {
    manager_.RebindPhotos();
    for (const Case& c : cases) {
      CPhoto* photo = photos[c.name];
      EXPECT_EQ(photo->GetMatchedPoint(), points[c.point]) << c.name << " run " << run;
      vrkObj_C* poi = photo->GetBoundObject();
      ASSERT_NE(poi, nullptr) << c.name;
      EXPECT_TRUE(IsAutoBound(static_cast<vrkPOI_C*>(poi))) << c.name;
      if (*c.samePOIAs) {
        EXPECT_EQ(poi, photos[c.samePOIAs]->GetBoundObject()) << c.name;
      } else {
        for (const Case& other : cases) {
          if (&other != &c && !*other.samePOIAs) {
            EXPECT_NE(poi, photos[other.name]->GetBoundObject()) << c.name;
          }
        }
      }
      double lat, lon, alt;
      ASSERT_TRUE(photo->GetPosition(lat, lon, alt)) << c.name;
      if (points[c.point]) {
        EXPECT_DOUBLE_EQ(lat, points[c.point]->lat) << c.name;
      }
      // A photo placed by its own GPS tags has nothing new to write back.
      EXPECT_EQ(photo->IsPositionChanged(), c.gps == nullptr) << c.name;
    }
    if (run == 0) {
      // The user names the automatic POI of p1; the next binding keeps the name and description.
      auto* poi = static_cast<vrkPOI_C*>(photos["p1 2 min after a1"]->GetBoundObject());
      ASSERT_TRUE(vrkPOI::SetName(poi, u"Harbour"));
      SetPOIDescription(project_.get(), type_, poi, u"Boats");
    }
  }
  auto* poi = static_cast<vrkPOI_C*>(photos["p1 2 min after a1"]->GetBoundObject());
  EXPECT_EQ(std::u16string(vrkPOI::GetName(poi)), u"Harbour");
  EXPECT_EQ(GetPOIDescription(poi, type_), u"Boats");
  auto* own = static_cast<vrkPOI_C*>(photos["p2 exactly 120 min before the first"]->GetBoundObject());
  EXPECT_EQ(std::u16string(vrkPOI::GetName(own)), u"p2.jpg");
  // The icon pool is asked once; every style names the icon.
  EXPECT_EQ(lookups_, std::vector<std::u16string>{u"camera"});
  EXPECT_EQ(std::u16string(vrkVStyle::GetIconName(vrkPOI::GetStyle(own))), u"camera.png");
  // Four POIs: p4 shares p1's.
  utList_C<vrkPOI_C*> all;
  EXPECT_EQ(project_->GetPOIs(all, nullptr, duGeoRect_C()), 4);
}

TEST_F(PhotoBindingTest, ManualPOIsAndPhotosWithoutTimeSurvive) {
  CPhoto* timeless = manager_.AddPhotoFile(Photo("t.jpg", 8 * 60, nullptr));
  ASSERT_NE(timeless, nullptr);
  ASSERT_TRUE(EditWithExifTool({"-DateTimeOriginal="}, timeless->GetSourcePath()));
  manager_.ClearPhotos();
  timeless = manager_.AddPhotoFile((tempPath() / "t.jpg").u16string());
  ASSERT_NE(timeless, nullptr);
  EXPECT_FALSE(timeless->HasShotTime());

  vrkPOI_C* placed = Poi(u"Mine", 120.0, 24.01 + 30 / 111195.0, 0);
  CPhoto* bound = manager_.AddPhotoFile(Photo("m.jpg", 8 * 60, nullptr));
  bound->BindToObject(placed, true, type_);
  manager_.RebindPhotos();
  EXPECT_EQ(timeless->GetMatchedPoint(), nullptr);
  EXPECT_EQ(timeless->GetBoundObject(), nullptr);
  EXPECT_EQ(bound->GetBoundObject(), placed);
  EXPECT_TRUE(IsManualBound(placed));
  EXPECT_FALSE(IsAutoBound(placed));
  EXPECT_FALSE(placed->IsDeleted());
}

}  // namespace
