#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <atomic>
#include <iterator>
#include <system_error>
#include <thread>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "ExifToolRunner.h"
#include "ExportProjectFixture.h"
#include "FileReplace.h"
#include "FileSizeLimit.h"
#include "PhotoTestFiles.h"
#include "QtAppTest.h"
#include "vrkFileRecord.h"

namespace {

namespace fs = std::filesystem;

class CPhotoImageTest : public testsupport::QtAppTest {
 protected:
  // A JPEG (or other format) of the size with a shot time, so that it reads as a photo.
  fs::path Picture(const std::string& name, int width, int height, const char* format = "JPEG") {
    fs::path file = tempPath() / name;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format, 90));
    EXPECT_TRUE(EditWithExifTool({"-DateTimeOriginal=2010:05:01 12:34:56", "-Model=Test"}, file));
    return file;
  }
  static QSize SizeOf(const fs::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(false);
    return reader.size();
  }
};

TEST_F(CPhotoImageTest, ThumbnailsAreMadeOnce) {
  struct Case {
    int width, height;
    QSize thumbnail;
  } cases[] = {{400, 300, QSize(160, 120)}, {300, 400, QSize(89, 120)}};
  for (const Case& c : cases) {
    CPhoto photo(Picture("t.jpg", c.width, c.height).u16string(), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(photo.IsValid()) << c.width;
    EXPECT_EQ(photo.GetThumbnail(120).size(), c.thumbnail) << c.width;
    EXPECT_EQ(photo.GetThumbnail(240).size(), c.thumbnail) << c.width;
    fs::path saved = tempPath() / "thumb.jpg";
    ASSERT_TRUE(CPhoto::SaveThumbnail(photo.GetThumbnail(CPhoto::kThumbnailHeight), saved.u16string())) << c.width;
    EXPECT_EQ(SizeOf(saved), c.thumbnail) << c.width;
  }
}

// The cache's picture is decoded on another thread and read without a decode; a decode that a
// release overtook (a rotation, the photo's end) leaves the cache empty.
TEST_F(CPhotoImageTest, ACacheDecodeOnAnotherThreadIsTakenUnlessTheCacheWasReleased) {
  CPhoto photo(Picture("c.jpg", 64, 48).u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(photo.IsValid());
  CPhoto::ReleaseCachedImage();
  EXPECT_TRUE(photo.CachedImageIfReady().isNull());
  CPhoto::CacheDecode overtaken(photo);
  CPhoto::ReleaseCachedImage();
  EXPECT_EQ(overtaken.Run().size(), QSize(64, 48));
  EXPECT_TRUE(photo.CachedImageIfReady().isNull());
  CPhoto::CacheDecode decode(photo);
  std::thread([&decode] { decode.Run(); }).join();
  EXPECT_EQ(photo.CachedImageIfReady().size(), QSize(64, 48));
  EXPECT_EQ(photo.GetCachedImage().size(), QSize(64, 48));
}

TEST_F(CPhotoImageTest, ScaledCopies) {
  struct Case {
    int width, height;
    uint32_t size;
    QSize expected;
  } cases[] = {{400, 300, 64, QSize(64, 48)},
               {300, 400, 64, QSize(48, 64)},
               {60, 40, 64, QSize(60, 40)},
               {100, 100, 64, QSize(64, 64)}};
  for (const Case& c : cases) {
    CPhoto photo(Picture("s.jpg", c.width, c.height).u16string(), 0, 0, nullptr, nullptr);
    fs::path out = tempPath() / "scaled.jpg";
    ASSERT_TRUE(photo.SaveScaledImage(out.u16string(), c.size)) << c.width << "x" << c.height;
    EXPECT_EQ(SizeOf(out), c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(ReadBackTags(out).value("Model").toString(), QStringLiteral("Test")) << c.width;
  }
  fs::path real = CopyTestPhoto("IMG_2065.JPG", tempPath() / "real.jpg");
  CPhoto photo(real.u16string(), 0, 0, nullptr, nullptr);
  fs::path copy = tempPath() / "copy.jpg";
  ASSERT_TRUE(photo.SaveScaledImage(copy.u16string(), 0));
  EXPECT_EQ(testsupport::TempDir::readFile(copy), testsupport::TempDir::readFile(real));

  CPhoto png(Picture("p.png", 100, 80, "PNG").u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(png.IsValid());
  fs::path none = tempPath() / "none.png";
  EXPECT_FALSE(png.SaveScaledImage(none.u16string(), 64));
  EXPECT_FALSE(fs::exists(none));
}

// A copy, scaled or at the photo's own size, replaces the copy made before whole or not at all, and
// a copy the disk refuses tells the write's own reason.
TEST_F(CPhotoImageTest, ACopyThatCannotBeWrittenWholeKeepsTheOldCopyAndTellsWhy) {
  temp().writeFile("big.jpg", std::string(256 * 1024, 'p'));
  const fs::path photo = Picture("photo.jpg", 300, 200);
  struct Case {
    const char* name;
    fs::path source;
    uint32_t size;
    rlim_t limit;
  };
  const Case cases[] = {{"unscaled", tempPath() / "big.jpg", 0, 64 * 1024}, {"scaled", photo, 64, 100}};
  for (const Case& c : cases) {
    const fs::path copy = temp().writeFile("copy.jpg", "the old copy");
    std::error_code written;
    {
      testsupport::FileSizeLimit limit(c.limit);
      EXPECT_FALSE(SaveScaledPhotoCopy(c.source.u16string(), copy.u16string(), c.size, &written)) << c.name;
    }
    EXPECT_EQ(written, std::errc::file_too_large) << c.name << ": " << written.message();
    EXPECT_EQ(testsupport::TempDir::readFile(copy), "the old copy") << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(copy))) << c.name;
    EXPECT_TRUE(SaveScaledPhotoCopy(c.source.u16string(), copy.u16string(), c.size, &written)) << c.name;
    EXPECT_FALSE(written) << c.name;
  }
  EXPECT_EQ(SizeOf(tempPath() / "copy.jpg"), QSize(64, 42));
  EXPECT_EQ(ReadBackTags(tempPath() / "copy.jpg").value("Model").toString(), QStringLiteral("Test"));
  // A picture that cannot be read is no write that failed.
  std::error_code unread;
  EXPECT_FALSE(SaveScaledPhotoCopy((tempPath() / "big.jpg").u16string(), (tempPath() / "none.jpg").u16string(), 64,
                                   &unread));
  EXPECT_FALSE(unread);
  EXPECT_FALSE(fs::exists(tempPath() / "none.jpg"));
}

// A copy asked to stop ends without a file, scaled or at the photo's own size; unasked, the same
// copy is made, an unscaled one byte for byte over more than one block.
TEST_F(CPhotoImageTest, ACopyAskedToStopEndsWithoutAFile) {
  std::string bytes(3 * (1 << 20) + 17, 'p');
  for (size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = static_cast<char>(i % 251);
  const fs::path big = temp().writeFile("big.jpg", bytes);
  const fs::path photo = Picture("photo.jpg", 300, 200);
  const struct {
    const char* name;
    fs::path source;
    uint32_t size;
  } cases[] = {{"unscaled", big, 0}, {"scaled", photo, 64}};
  for (const auto& c : cases) {
    const fs::path copy = tempPath() / (std::string(c.name) + ".jpg");
    std::atomic<bool> stop{true};
    EXPECT_FALSE(SaveScaledPhotoCopy(c.source.u16string(), copy.u16string(), c.size, nullptr, &stop)) << c.name;
    EXPECT_FALSE(fs::exists(copy)) << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(copy))) << c.name;
    stop = false;
    EXPECT_TRUE(SaveScaledPhotoCopy(c.source.u16string(), copy.u16string(), c.size, nullptr, &stop)) << c.name;
  }
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "unscaled.jpg"), bytes);
  EXPECT_EQ(SizeOf(tempPath() / "scaled.jpg"), QSize(64, 42));
}

// A scaled copy of a large photo is made on the calling thread alone: no thread of Qt's pool, which
// a worker's copies and the interface thread would share, works on it.
TEST_F(CPhotoImageTest, AScaledCopyOfALargePhotoStartsNoOtherThread) {
#if defined(__SANITIZE_THREAD__)
  // Writing the test's large pictures converts them on Qt's pool, whose hand-overs inside the
  // uninstrumented library the thread checker cannot see; the copy's own threads are counted in
  // the other builds.
  GTEST_SKIP() << "the test's pictures are made on Qt's pool";
#endif
  const auto threads = [] {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
  };
  for (const char* format : {"JPEG", "TIFF"}) {
    const fs::path small = Picture(std::string("small.") + format, 40, 30, format);
    const fs::path large = Picture(std::string("large.") + format, 2400, 1800, format);
    // What the first copy of a format sets up once (its plugin) is not counted.
    ASSERT_TRUE(SaveScaledPhotoCopy(small.u16string(), (tempPath() / "s").u16string(), 20)) << format;
    const auto before = threads();
    ASSERT_TRUE(SaveScaledPhotoCopy(large.u16string(), (tempPath() / "l").u16string(), 800)) << format;
    EXPECT_EQ(threads(), before) << format;
    EXPECT_EQ(SizeOf(tempPath() / "l"), QSize(800, 600)) << format;
  }
}

TEST_F(CPhotoImageTest, Names) {
  struct Case {
    const char16_t* base;
    const char16_t* rotated;
  } cases[] = {
      {u"/a/IMG_0001.JPG", u"/a/IMG_0001.r.JPG"}, {u"/a.b/c", u"/a.b/c.r"}, {u"x.y.jpg", u"x.y.r.jpg"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeRotatedName(c.base), c.rotated) << QString::fromStdU16String(c.base).toStdString();
  }
  CPhoto noRecord(Picture("n.jpg", 20, 10).u16string(), 0, 0, nullptr, nullptr);
  EXPECT_EQ(MakeScaledPhotoName(noRecord, u"p"), u"");
}

TEST_F(CPhotoImageTest, RotationLeavesThePhotoFileAlone) {
  // Orientation 8 in a picture stored wider than high: turned at construction, losslessly.
  fs::path file = CopyTestPhoto("20180717_080125.jpg", tempPath() / "-r ü.jpg");
  std::string before = testsupport::TempDir::readFile(file);
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(photo.IsValid());
  EXPECT_NE(photo.GetWorkingPath(), photo.GetSourcePath());
  EXPECT_EQ(SizeOf(photo.GetWorkingPath()), QSize(480, 640));
  EXPECT_EQ(ReadBackTags(photo.GetWorkingPath()).value("Orientation").toInt(), 1);
  EXPECT_EQ(ReadBackTags(photo.GetWorkingPath()).value("Model").toString(), QStringLiteral("SM-S320VL"));
  EXPECT_EQ(photo.GetThumbnail(120).size(), QSize(89, 120));
  EXPECT_EQ(testsupport::TempDir::readFile(file), before);

  // The re-encoding way, as used when the lossless one cannot work: its copy lies beside the photo.
  fs::path other = CopyTestPhoto("IMG_2065.JPG", tempPath() / "k.jpg");
  const std::string otherBefore = testsupport::TempDir::readFile(other);
  CPhoto kit(other.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(kit.RotateByKit(13));
  EXPECT_EQ(fs::path(kit.GetWorkingPath()), tempPath() / "k.r.jpg");
  EXPECT_EQ(SizeOf(kit.GetWorkingPath()), QSize(192, 256));
  EXPECT_EQ(ReadBackTags(kit.GetWorkingPath()).value("Model").toString(),
            QStringLiteral("Canon DIGITAL IXUS 400"));
  EXPECT_EQ(testsupport::TempDir::readFile(other), otherBefore);
  EXPECT_EQ(FolderEntries(tempPath()), (std::vector<std::string>{"-r ü.jpg", "k.jpg", "k.r.jpg"}));
}

// A re-encoding turn whose tags could not be copied leaves no copy beside the photo.
TEST_F(CPhotoImageTest, FailedKitTurnLeavesNoCopy) {
  const fs::path file = CopyTestPhoto("IMG_2065.JPG", tempPath() / "t.jpg");
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  const std::u16string working = photo.GetWorkingPath();
  SetExifToolProgram(QStringLiteral("true"));
  EXPECT_FALSE(photo.RotateByKit(13));
  SetExifToolProgram(QString());
  EXPECT_EQ(photo.GetWorkingPath(), working);
  EXPECT_EQ(FolderEntries(tempPath()), std::vector<std::string>{"t.jpg"});
}

TEST_F(CPhotoImageTest, StampKeepsTheFirstOriginal) {
  fs::path file = CopyTestPhoto("IMG_2065.JPG", tempPath() / "s 'x'.jpg");
  std::string unstamped = testsupport::TempDir::readFile(file);
  CPhoto photo(file.u16string(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(photo.DrawPositionOverlay(true, true));
  std::string once = testsupport::TempDir::readFile(file);
  EXPECT_NE(once, unstamped);
  fs::path kept = tempPath() / "s 'x'.jpg_original";
  EXPECT_EQ(testsupport::TempDir::readFile(kept), unstamped);
  QJsonObject tags = ReadBackTags(file);
  EXPECT_EQ(tags.value("Model").toString(), QStringLiteral("Canon DIGITAL IXUS 400"));
  EXPECT_NEAR(tags.value("GPSLatitude").toDouble(), 44.31515, 1e-5);
  // The stamp darkens the lower right corner and leaves the upper left as it was.
  QImage stamped(QString::fromStdString(file.string()));
  QImage original(QString::fromStdString(kept.string()));
  const int x = stamped.width() - 40, y = stamped.height() - 40;
  EXPECT_GT(std::abs(qGray(stamped.pixel(x, y)) - qGray(original.pixel(x, y))), 20);
  EXPECT_LE(std::abs(qGray(stamped.pixel(5, 5)) - qGray(original.pixel(5, 5))), 8);
  EXPECT_EQ(stamped.size(), original.size());

  ASSERT_TRUE(photo.DrawPositionOverlay(false, false));
  EXPECT_EQ(testsupport::TempDir::readFile(kept), unstamped);
  EXPECT_EQ(FolderEntries(tempPath()), (std::vector<std::string>{"s 'x'.jpg", "s 'x'.jpg_original"}));

  CPhoto png(tempPath().u16string() + u"/none.png", 0, 0, nullptr, nullptr);
  EXPECT_FALSE(png.DrawPositionOverlay(true, true));
}

// The manager's stamp of all photos leaves a photo made read-only as it is and names it; the other
// is stamped.
TEST_F(CPhotoImageTest, StampingAllPhotosSkipsAndNamesTheReadOnlyOnes) {
  const fs::path locked = CopyTestPhoto("kodak-dc210.jpg", tempPath() / "locked.jpg");
  const fs::path open = CopyTestPhoto("IMG_2065.JPG", tempPath() / "open.jpg");
  CPhotoManager manager;
  for (const fs::path& file : {locked, open}) ASSERT_NE(manager.AddPhotoFile(file.u16string()), nullptr);
  const std::string lockedBefore = testsupport::TempDir::readFile(locked);
  const std::string openBefore = testsupport::TempDir::readFile(open);
  fs::permissions(locked, fs::perms::owner_read);
  EXPECT_EQ(manager.StampAllPhotos(true, true, nullptr), std::vector<std::u16string>{u"locked.jpg"});
  EXPECT_EQ(testsupport::TempDir::readFile(locked), lockedBefore);
  EXPECT_FALSE(fs::exists(tempPath() / "locked.jpg_original"));
  EXPECT_NE(testsupport::TempDir::readFile(open), openBefore);
}

// exiftool reads "%d", "%f" and "%e" in a tag source's name as parts of the target's name; a photo
// whose path holds them keeps every tag through the stamp and the re-encoding turn.
TEST_F(CPhotoImageTest, PerCentInThePathKeepsTheTags) {
  const char* const names[] = {"%f.jpg", "pct%fdir/p.jpg", "%d%e 100%.jpg"};
  for (const char* name : names) {
    const fs::path file = tempPath() / name;
    fs::create_directories(file.parent_path());
    CopyTestPhoto("IMG_2065.JPG", file);
    CPhoto stamped(file.u16string(), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(stamped.DrawPositionOverlay(true, true)) << name;
    const QJsonObject tags = ReadBackTags(file);
    EXPECT_EQ(tags.value("Model").toString(), QStringLiteral("Canon DIGITAL IXUS 400")) << name;
    EXPECT_NEAR(tags.value("GPSLatitude").toDouble(), 44.31515, 1e-5) << name;
    EXPECT_FALSE(tags.value("DateTimeOriginal").toString().isEmpty()) << name;

    CPhoto turned(file.u16string(), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(turned.RotateByKit(13)) << name;
    EXPECT_EQ(ReadBackTags(turned.GetWorkingPath()).value("Model").toString(),
              QStringLiteral("Canon DIGITAL IXUS 400"))
        << name;
  }
}

// A stamp whose tags could not be copied leaves the photo as it was and names it.
TEST_F(CPhotoImageTest, FailedStampLeavesThePhotoAndIsTold) {
  const fs::path file = CopyTestPhoto("IMG_2065.JPG", tempPath() / "a.jpg");
  CPhotoManager manager;
  ASSERT_NE(manager.AddPhotoFile(file.u16string()), nullptr);
  std::vector<std::u16string> messages;
  manager.SetMessageHook([&](const std::u16string& text) { messages.push_back(text); });
  const std::string before = testsupport::TempDir::readFile(file);
  // A tool that runs and updates nothing.
  SetExifToolProgram(QStringLiteral("true"));
  EXPECT_TRUE(manager.StampAllPhotos(true, true, nullptr).empty());
  SetExifToolProgram(QString());
  EXPECT_EQ(testsupport::TempDir::readFile(file), before);
  EXPECT_EQ(messages, std::vector<std::u16string>{u"Can not stamp a.jpg"});
  EXPECT_EQ(FolderEntries(tempPath()), std::vector<std::string>{"a.jpg"});
}

class CPhotoRecordTest : public ExportProjectFixture {};

TEST_F(CPhotoRecordTest, ScaledNameFromTheRecord) {
  fs::path file = CopyTestPhoto("IMG_2065.JPG", tempPath() / "r.jpg");
  CPhoto photo(file.u16string(), 0, 0, nullptr, project_.get());
  ASSERT_NE(photo.GetFileRecord(), nullptr);
  EXPECT_EQ(MakeScaledPhotoName(photo, u"p"),
            u"p" + QString::number(photo.GetFileRecord()->GetID()).toStdU16String() + u".jpg");
  EXPECT_EQ(CPhoto::FromFileRecord(photo.GetFileRecord()), &photo);
  EXPECT_EQ(std::u16string(photo.GetFileRecord()->description), file.u16string());
}

}  // namespace
