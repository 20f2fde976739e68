/*
 * Checks CPhoto against real JPEG files: what it reads from them and what it writes back. Photos
 * are copied into the test's temporary folder, edited there when a case needs it, and opened by
 * path. Writes take two routes, the external ExifTool or the exiv2 library, and are judged by
 * reading the file again as well as by the object's own state. The reads kept by ExifReadCache and
 * the path of the tool outlive a single CPhoto, so the test that swaps the tool first clears the
 * cache, and TearDown resets the path.
 */
#include "CPhoto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <QJsonArray>
#include <exiv2/exiv2.hpp>

#include "ExifReadCache.h"
#include "ExifText.h"
#include "ExifToolRunner.h"
#include "PhotoTestFiles.h"
#include "TempDir.h"
#include "duGeometry.h"

namespace {

namespace fs = std::filesystem;

// value() throws when the text does not parse, so a mistyped expected time fails the test instead
// of being compared as some other time.
uint64_t Time(const char* text) { return ParseExifDateTime(text).value(); }

class CPhotoTest : public testsupport::TempDirTest {
 protected:
  // The program path set in one test would otherwise still hold in the next one, which needs the
  // real tool.
  void TearDown() override { SetExifToolProgram(QString()); }

  // A copy of a real photo under a name that is neither an option nor plain ASCII.
  fs::path Copy(const std::string& name, const std::string& as = "-a 'b\" c ü.jpg") {
    // The default name is the same for each copy, so a test that needs two photos side by side has
    // to pass a second name.
    return CopyTestPhoto(name, tempPath() / as);
  }
};

TEST_F(CPhotoTest, ReadsTheRealPhotos) {
  struct Case {
    const char* file;
    const char* shot;
    bool gps;
    // Compared only when gps is true; the zeros of the other rows are fillers.
    double latitude, longitude;
    const char16_t* make;
    const char16_t* model;
    int32_t orientation;
    // A code, not seconds: 320 stands for 1/320 s, as ExposureCode makes it.
    int32_t exposure;
    bool flash;
  } cases[] = {
      {"IMG_2065.JPG", "2006:05:21 12:46:57", true, 44.31515, 15.26569, u"Canon", u"Canon DIGITAL IXUS 400",
       1, 320, false},
      {"20180717_080125.jpg", "2018:07:17 08:01:25", false, 0, 0, u"samsung", u"SM-S320VL", 8, 125, false},
      {"kodak-dc210.jpg", "2000:10:26 16:46:51", false, 0, 0, u"Eastman Kodak Company",
       u"DC210 Zoom (V05.00)", 1, 30, true},
  };
  for (const Case& c : cases) {
    // Each case puts another photo at the same path, so a result remembered by path alone would
    // show up here as the previous camera.
    CPhoto photo(Copy(c.file).u16string(), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(photo.IsValid()) << c.file;
    EXPECT_TRUE(photo.HasShotTime()) << c.file;
    EXPECT_EQ(photo.GetShotTime(), Time(c.shot)) << c.file;
    double lat, lon, alt;
    EXPECT_EQ(photo.GetPosition(lat, lon, alt), c.gps) << c.file;
    EXPECT_EQ(photo.HasExifPosition(), c.gps) << c.file;
    // Without a position the three numbers may be unset, so they are looked at only after
    // GetPosition returned true.
    if (c.gps) {
      // 1e-5 degrees of latitude is about one metre on the ground.
      EXPECT_NEAR(lat, c.latitude, 1e-5) << c.file;
      EXPECT_NEAR(lon, c.longitude, 1e-5) << c.file;
    }
    EXPECT_EQ(photo.GetCameraMake(), c.make) << c.file;
    EXPECT_EQ(photo.GetCameraModel(), c.model) << c.file;
    EXPECT_EQ(photo.GetOrientation(), c.orientation) << c.file;
    EXPECT_EQ(photo.GetExposureCode(), c.exposure) << c.file;
    EXPECT_EQ(photo.IsFlashFired(), c.flash) << c.file;
    EXPECT_EQ(photo.GetFileName(), u"-a 'b\" c ü.jpg") << c.file;
  }
}

TEST_F(CPhotoTest, HemispheresAndBrokenGPSRationals) {
  fs::path south = Copy("IMG_2065.JPG", "south.jpg");
  // Only the reference letters change. The degrees in the file stay positive, so the minus sign
  // expected below has to come from S and W.
  ASSERT_TRUE(EditWithExifTool({"-GPSLatitudeRef=S", "-GPSLongitudeRef=W"}, south));
  double lat, lon, alt;
  CPhoto southPhoto(south.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(southPhoto.GetPosition(lat, lon, alt));
  EXPECT_NEAR(lat, -44.31515, 1e-5);
  EXPECT_NEAR(lon, -15.26569, 1e-5);

  // A zero denominator in the seconds: no position, and no division by it.
  fs::path broken = Copy("IMG_2065.JPG", "broken.jpg");
  auto image = Exiv2::ImageFactory::open(broken.string());
  image->readMetadata();
  // This is a copy of the image's tags: the change reaches the file only through setExifData and
  // then writeMetadata.
  Exiv2::ExifData exif = image->exifData();
  Exiv2::URationalValue value;
  // Degrees, minutes and seconds as fractions: 44/1, 18/1 and 54/0. With 54/1 it would be 44 +
  // 18/60 + 54/3600 = 44.315.
  value.value_ = {{44, 1}, {18, 1}, {54, 0}};
  exif["Exif.GPSInfo.GPSLatitude"] = value;
  image->setExifData(exif);
  image->writeMetadata();
  CPhoto brokenPhoto(broken.u16string(), 0, 0, nullptr, nullptr);
  // A broken position costs the photo its position only; the rest of it stays readable.
  EXPECT_TRUE(brokenPhoto.IsValid());
  EXPECT_FALSE(brokenPhoto.GetPosition(lat, lon, alt));

  // Without N or S the sign of the latitude is unknown, so no position is given rather than a
  // northern one assumed.
  fs::path noRef = Copy("IMG_2065.JPG", "noref.jpg");
  ASSERT_TRUE(EditWithExifTool({"-GPSLatitudeRef="}, noRef));
  CPhoto noRefPhoto(noRef.u16string(), 0, 0, nullptr, nullptr);
  EXPECT_FALSE(noRefPhoto.GetPosition(lat, lon, alt));
}

TEST_F(CPhotoTest, WithoutShotTimeTheToolIsAskedAndTheTimeStaysUnset) {
  fs::path file = Copy("IMG_2065.JPG");
  ASSERT_TRUE(EditWithExifTool({"-DateTimeOriginal="}, file));
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(photo.IsValid());
  EXPECT_FALSE(photo.HasShotTime());
  // Zero is the answer for an unset time; no other date, such as that of the file, takes its
  // place.
  EXPECT_EQ(photo.GetCorrectedTime(), 0u);
  EXPECT_TRUE(photo.GetTimeText().empty());
  double lat, lon, alt;
  ASSERT_TRUE(photo.GetPosition(lat, lon, alt));
  EXPECT_NEAR(lat, 44.31515, 1e-5);
  EXPECT_EQ(photo.GetCameraModel(), u"Canon DIGITAL IXUS 400");
  EXPECT_EQ(photo.GetExposureCode(), 320);

  // Tags the file does not have take the text's defaults through the tool: no exposure time.
  fs::path stripped = Copy("IMG_2065.JPG", "stripped.jpg");
  // The maker notes go too, since a camera may keep its own copies of such values there.
  ASSERT_TRUE(EditWithExifTool({"-DateTimeOriginal=", "-MakerNotes:all=", "-Flash=", "-ExposureTime=",
                                "-ExposureCompensation="}, stripped));
  CPhoto strippedPhoto(stripped.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(strippedPhoto.IsValid());
  EXPECT_EQ(strippedPhoto.GetExposureCode(), 0);
  EXPECT_FALSE(strippedPhoto.IsFlashFired());
  EXPECT_EQ(strippedPhoto.GetExposureCompensation(), 0.0);

  // Without the tool such a photo cannot be read at all, when it was not read before.
  ExifReadCache::Instance().Clear();
  // The same file was read at the top of this test. With that read still kept, the photo could
  // come out valid even without the tool, hence the Clear() before this.
  SetExifToolProgram(QStringLiteral("/nonexistent/exiftool"));
  CPhoto noTool(file.u16string(), 0, 0, nullptr, nullptr);
  EXPECT_FALSE(noTool.IsValid());
  CPhoto notAnImage(temp().writeFile("x.jpg", "not a picture").u16string(), 0, 0, nullptr, nullptr);
  EXPECT_FALSE(notAnImage.IsValid());
}

TEST_F(CPhotoTest, ShotTimeRoundTrip) {
  struct Case {
    const char* name;
    bool byTool;
    // In ticks of 100 ns, added to the shot time: 36000000000 / 10000000 = 3600 s, so 12:46:57
    // becomes 13:46:57. The negative span is 86400 s and moves the date back by one day.
    int64_t span;
    const char* expected;
  } cases[] = {
      {"tool +1h", true, 36000000000LL, "2006:05:21 13:46:57"},
      {"exiv2 -1d", false, -864000000000LL, "2006:05:20 12:46:57"},
  };
  for (const Case& c : cases) {
    fs::path file = Copy("IMG_2065.JPG");
    CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(c.byTool ? photo.SetShotTimeByTool(c.span) : photo.SetShotTimeByProperty(c.span)) << c.name;
    // The object has to follow its own write without being opened again; the tags below show that
    // the file did too.
    EXPECT_EQ(photo.GetShotTime(), Time(c.expected)) << c.name;
    QJsonObject tags = ReadBackTags(file);
    EXPECT_EQ(tags.value("DateTimeOriginal").toString().toStdString(), c.expected) << c.name;
    EXPECT_EQ(tags.value("Model").toString().toStdString(), "Canon DIGITAL IXUS 400") << c.name;
    // The photo is the sole entry, so neither route leaves a backup or a temporary file beside it.
    EXPECT_EQ(FolderEntries(tempPath()), std::vector<std::string>{file.filename().string()}) << c.name;
  }
}

TEST_F(CPhotoTest, GPSRoundTrip) {
  struct Case {
    const char* name;
    bool byTool;
    double latitude, longitude, altitude;
    const char* latRef;
    const char* lonRef;
    // 1 is below sea level and 0 is not, as in the EXIF tag; -1 means that both altitude tags must
    // be missing. In the zero row the position gets S and W, so N and E are for values above zero.
    int altRef;
  } cases[] = {
      {"tool south east below", true, -33.867512, 151.207093, -5.0, "S", "E", 1},
      {"exiv2 south east below", false, -33.867512, 151.207093, -5.0, "S", "E", 1},
      {"exiv2 north west", false, 24.1258, -120.5, 123.9, "N", "W", 0},
      {"tool zero", true, 0.0, 0.0, 0.0, "S", "W", 0},
      {"tool eight decimals", true, 46.12345678, 8.87654321, 123.456789, "N", "E", 0},
      // No track height at the photo's time: no altitude, also where an earlier write put one.
      {"tool no height", true, 46.5, 8.25, kUnsetCoordinate, "N", "E", -1},
      {"exiv2 no height", false, 46.5, 8.25, kUnsetCoordinate, "N", "E", -1},
  };
  for (const Case& c : cases) {
    fs::path file = Copy("kodak-dc210.jpg");
    CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
    // Puts an altitude of 250 into the file first and checks that it arrived. Otherwise the
    // missing tag checked below would prove nothing, as the photo might never have had one.
    if (c.altitude == kUnsetCoordinate) {
      photo.SetPosition(c.latitude, c.longitude, 250.0);
      ASSERT_TRUE(c.byTool ? photo.WriteGPSByTool() : photo.WriteGPSByProperty()) << c.name;
      ASSERT_TRUE(ReadBackTags(file).contains("GPSAltitude")) << c.name;
    }
    photo.SetPosition(c.latitude, c.longitude, c.altitude);
    ASSERT_TRUE(c.byTool ? photo.WriteGPSByTool() : photo.WriteGPSByProperty()) << c.name;
    EXPECT_TRUE(photo.HasExifPosition()) << c.name;
    // A successful write clears the mark that a position waits to be written; after a failed write
    // it stays, as FailedWritesLeaveThePhotoAsItWas checks.
    EXPECT_FALSE(photo.IsPositionChanged()) << c.name;
    QJsonObject tags = ReadBackTags(file);
    EXPECT_EQ(tags.value("GPSVersionID").toString(), QStringLiteral("2 2 0 0")) << c.name;
    EXPECT_EQ(tags.value("GPSLatitudeRef").toString().toStdString(), c.latRef) << c.name;
    EXPECT_EQ(tags.value("GPSLongitudeRef").toString().toStdString(), c.lonRef) << c.name;
    // Sub-second precision: 1e-8 degrees is about 1 mm.
    EXPECT_NEAR(tags.value("GPSLatitude").toDouble(), c.latitude, 1e-8) << c.name;
    EXPECT_NEAR(tags.value("GPSLongitude").toDouble(), c.longitude, 1e-8) << c.name;
    if (c.altRef < 0) {
      EXPECT_FALSE(tags.contains("GPSAltitude")) << c.name;
      EXPECT_FALSE(tags.contains("GPSAltitudeRef")) << c.name;
    } else {
      EXPECT_EQ(tags.value("GPSAltitudeRef").toInt(), c.altRef) << c.name;
      // Signed by its reference; centimetres by exiv2, six decimals (kept to 1e-5) by the tool.
      EXPECT_NEAR(tags.value("GPSAltitude").toDouble(), c.altitude, c.byTool ? 1e-5 : 0.005) << c.name;
    }
    EXPECT_EQ(tags.value("Make").toString(), QStringLiteral("Eastman Kodak Company")) << c.name;
    // A fresh object runs our own reader over what the writer made: -33.867512 was split into S
    // and a positive angle and must come back with its sign.
    CPhoto reread(file.u16string(), 0, 0, nullptr, nullptr);
    double lat, lon, alt;
    ASSERT_TRUE(reread.GetPosition(lat, lon, alt)) << c.name;
    EXPECT_NEAR(lat, c.latitude, 1e-6) << c.name;
  }
}

TEST_F(CPhotoTest, FailedWritesLeaveThePhotoAsItWas) {
  fs::path file = Copy("IMG_2065.JPG");
  std::string before = testsupport::TempDir::readFile(file);
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  // An unchanged position is not written.
  EXPECT_TRUE(photo.WriteGPSTags());
  EXPECT_EQ(testsupport::TempDir::readFile(file), before);

  // The photo turns into something no writer accepts: both ways fail, nothing is replaced.
  fs::path broken = tempPath() / "broken.jpg";
  temp().writeFile("broken.jpg", before.substr(0, 200));
  // Opened while the file is still whole. The rename below then swaps the damaged one in, so the
  // object holds good data for a file that can no longer be written.
  CPhoto target(file.u16string(), 0, 0, nullptr, nullptr);
  fs::rename(broken, file);
  std::string damaged = testsupport::TempDir::readFile(file);
  target.SetPosition(1.0, 2.0, 3.0);
  // One second, in ticks of 100 ns. After the failure the time must still be 12:46:57, not
  // 12:46:58.
  EXPECT_FALSE(target.SetShotTime(10000000));
  EXPECT_FALSE(target.WriteGPSTags());
  EXPECT_TRUE(target.IsPositionChanged());
  EXPECT_EQ(target.GetShotTime(), Time("2006:05:21 12:46:57"));
  EXPECT_EQ(testsupport::TempDir::readFile(file), damaged);
  // The rename took broken.jpg away, so a second entry could only be something the failed writes
  // left.
  EXPECT_EQ(FolderEntries(tempPath()), std::vector<std::string>{file.filename().string()});
}

// New files a killed write left beside the photos go at the next write into their folder; files
// that only look alike, and photos of other folders, stay.
TEST_F(CPhotoTest, AWriteRemovesTheNewFilesAKilledWriteLeftInItsFolder) {
  fs::path file = Copy("kodak-dc210.jpg");
  const fs::path other = tempPath() / "other";
  fs::create_directories(other);
  // The stream is a temporary that closes at the end of its statement, so its flush cannot renew
  // the modification time after it was set back by an hour.
  const auto leftOver = [](const fs::path& path) {
    std::ofstream(path) << "half a photo";
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  };
  // The first two names have six characters after the dash, with and without an extension, and
  // must go. The third shares only the prefix, and the last lies in a subfolder; both must stay.
  leftOver(tempPath() / ".photo-Ab3xYz.jpg");
  leftOver(tempPath() / ".photo-Q1w2E3");
  leftOver(tempPath() / ".photo-notes.txt");
  leftOver(other / ".photo-Ab3xYz.jpg");
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  photo.SetPosition(46.5, 8.25, 400);
  ASSERT_TRUE(photo.WriteGPSByProperty());
  // The lists are compared in order: the photo's leading '-' sorts before '.', and '.' before 'o'.
  EXPECT_EQ(FolderEntries(tempPath()),
            (std::vector<std::string>{file.filename().string(), ".photo-notes.txt", "other"}));
  EXPECT_EQ(FolderEntries(other), std::vector<std::string>{".photo-Ab3xYz.jpg"});
}

}  // namespace
