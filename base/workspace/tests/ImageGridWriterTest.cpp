/*
 * Checks how a picture is cut into 240-pixel JPEG tiles over levels of halved size, and how a
 * thumbnail and a two-line index go with them. Generated pictures pass through Write, or through
 * ConvertFolder for a whole folder, and the files left on disk are compared with worked-out
 * numbers. ReadIndex is tried both on what Write produced and on index texts written by hand. The
 * last test covers the extension table and needs no files.
 */
#include "ImageGridWriter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// The colours change from pixel to pixel; the remainders keep the channels within 0 to 255 where a
// side is longer than 256.
QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  return image;
}

// No format is passed, so Qt takes it from the file extension, which has to be one that Qt can
// write.
void SavePicture(const fs::path& file, int width, int height) {
  ASSERT_TRUE(Picture(width, height).save(QString::fromStdString(file.string())));
}

QImage LoadFile(const fs::path& file) { return QImage(QString::fromStdString(file.string())); }

int CountTiles(const fs::path& folder) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // A search back from position 0 can match at the start alone, so this is a prefix test;
    // thumbnail.jpg and index stay out of the count.
    if (name.rfind("image_", 0) == 0 && entry.path().extension() == ".jpg") ++count;
  }
  return count;
}

class ImageGridWriterTest : public testsupport::TempDirTest {};

// Expected numbers worked out by hand: tiles per level are ceil(w / 240) * ceil(h / 240); a level
// follows while (w / 2) * (h / 2) >= 160000.
TEST_F(ImageGridWriterTest, TilesLevelsThumbnailAndIndex) {
  using Rule = ImageGridWriter::Thumbnail;
  struct Case {
    const char* name;
    int width, height;
    Rule rule;
    int tiles, levels;
    int thumbWidth, thumbHeight;
  };
  // For 2000 x 1500 the levels have 9 * 7 = 63, 5 * 4 = 20 and 3 * 2 = 6 tiles; the next half, 250
  // x 187, has 46750 pixels and gets no level. The two 200 x 100 rows differ in the rule alone:
  // kShrinkOnly keeps the size, kScaleToFit enlarges it. The thin pictures would get a thumbnail
  // side of 0.48 or 0.8 pixels, which has to come out as 1.
  const Case cases[] = {
      {"500x300", 500, 300, Rule::kScaleToFit, 6, 1, 240, 144},
      {"1600x1200", 1600, 1200, Rule::kScaleToFit, 35 + 12, 2, 240, 180},
      {"2000x1500", 2000, 1500, Rule::kShrinkOnly, 63 + 20 + 6, 3, 240, 180},
      {"640x480", 640, 480, Rule::kShrinkOnly, 6, 1, 240, 180},
      {"800x400", 800, 400, Rule::kShrinkOnly, 8, 1, 240, 120},
      {"240x240", 240, 240, Rule::kShrinkOnly, 1, 1, 240, 240},
      {"200x100 kept", 200, 100, Rule::kShrinkOnly, 1, 1, 200, 100},
      {"200x100 scaled up", 200, 100, Rule::kScaleToFit, 1, 1, 240, 120},
      {"thin wide", 1000, 2, Rule::kShrinkOnly, 5, 1, 240, 1},
      {"thin tall", 3, 900, Rule::kScaleToFit, 4, 1, 1, 240},
  };
  for (const Case& c : cases) {
    // The case name is also the folder name, so names must differ, or the tiles of two cases would
    // be counted together.
    const fs::path grid = tempPath() / c.name;
    fs::create_directories(grid);
    QImage picture = Picture(c.width, c.height);
    ImageGridIndex_S index;
    ASSERT_TRUE(ImageGridWriter(c.rule).Write(picture, Wide(grid), &index)) << c.name;
    EXPECT_EQ(CountTiles(grid), c.tiles) << c.name;
    // Tiles are numbered from 1 straight through the levels, so the next number is one more than
    // their count.
    EXPECT_EQ(index.nextTile, c.tiles + 1) << c.name;
    EXPECT_EQ(index.levels, c.levels) << c.name;
    const std::string line = std::to_string(c.tiles + 1) + " " + std::to_string(c.levels) + " 240 " +
                             std::to_string(c.width) + " " + std::to_string(c.height);
    EXPECT_EQ(testsupport::TempDir::readFile(grid / "index"), "1\n" + line) << c.name;
    const QImage thumbnail = LoadFile(grid / "thumbnail.jpg");
    EXPECT_EQ(thumbnail.width(), c.thumbWidth) << c.name;
    EXPECT_EQ(thumbnail.height(), c.thumbHeight) << c.name;
    ImageGridIndex_S read;
    ASSERT_TRUE(ImageGridWriter::ReadIndex(Wide(grid), read)) << c.name;
    EXPECT_EQ(read.nextTile, c.tiles + 1) << c.name;
    EXPECT_EQ(read.width, c.width) << c.name;
    EXPECT_EQ(read.height, c.height) << c.name;
  }
}

TEST_F(ImageGridWriterTest, EdgeTilesAreCutToThePictureAndLevelsFollowInOrder) {
  const fs::path grid = tempPath() / "g";
  fs::create_directories(grid);
  QImage picture = Picture(1600, 1200);
  ASSERT_TRUE(ImageGridWriter(ImageGridWriter::Thumbnail::kScaleToFit).Write(picture, Wide(grid)));
  struct Case {
    int tile, width, height;
  };
  // Level 0 has 7 columns (the last 160 wide) and 5 rows; level 1 (800 x 600) starts at tile 36
  // with 4 columns (the last 80 wide) and 3 rows (the last 120 high).
  const Case cases[] = {{1, 240, 240},  {7, 160, 240}, {35, 160, 240},
                        {36, 240, 240}, {39, 80, 240}, {47, 80, 120}};
  // Tile 35 ends level 0: its width is cut to 1600 - 6 * 240 = 160, while 1200 is exactly 5 * 240,
  // so its height stays whole.
  for (const Case& c : cases) {
    const QImage tile = LoadFile(grid / ("image_" + std::to_string(c.tile) + ".jpg"));
    EXPECT_EQ(tile.width(), c.width) << "tile " << c.tile;
    EXPECT_EQ(tile.height(), c.height) << "tile " << c.tile;
  }
  // 35 + 12 = 47 tiles are due; a 48th would mean a third level, though 400 x 300 has just 120000
  // pixels.
  EXPECT_FALSE(fs::exists(grid / "image_48.jpg"));
}

// Write is expected to fail on a folder that does not exist instead of making it, and on a null
// picture even where the folder is there.
TEST_F(ImageGridWriterTest, AGridThatCannotBeWrittenIsReported) {
  QImage picture = Picture(300, 300);
  EXPECT_FALSE(ImageGridWriter(ImageGridWriter::Thumbnail::kShrinkOnly)
                   .Write(picture, Wide(tempPath() / "missing" / "grid")));
  QImage none;
  EXPECT_FALSE(ImageGridWriter(ImageGridWriter::Thumbnail::kShrinkOnly).Write(none, Wide(tempPath())));
}

TEST_F(ImageGridWriterTest, FolderConversionSkipsAndCountsWhatItCannotRead) {
  const fs::path images = tempPath() / "image";
  fs::create_directories(images);
  SavePicture(images / "a.JPG", 640, 480);
  SavePicture(images / "c.png", 300, 200);
  temp().writeFile("image/broken.jpg", "not a picture at all");
  temp().writeFile("image/scan.pcx", std::string(64, '\x0a'));  // no decoder is installed for it
  temp().writeFile("image/notes.txt", "trip notes");
  const fs::path grids = tempPath() / "imagegrid";

  const ImageFolderConversion_S outcome =
      ImageGridWriter(ImageGridWriter::Thumbnail::kShrinkOnly).ConvertFolder(Wide(images), Wide(grids));

  EXPECT_TRUE(outcome.gridRootMade);
  EXPECT_EQ(outcome.converted, 2);
  EXPECT_EQ(outcome.notPictures, 1);
  // Both files have a known picture extension, so they count as failed and not under notPictures
  // as notes.txt does. The checks below also fix their order in the list.
  ASSERT_EQ(outcome.failed.size(), 2u);
  EXPECT_EQ(std::u16string(outcome.failed[0].GetStr()), u"broken.jpg");
  EXPECT_EQ(std::u16string(outcome.failed[1].GetStr()), u"scan.pcx");
  EXPECT_FALSE(outcome.AllConverted());
  EXPECT_EQ(testsupport::TempDir::readFile(grids / "a.JPG" / "index"), "1\n7 1 240 640 480");
  EXPECT_EQ(CountTiles(grids / "c.png"), 2);
  for (const char* missing : {"broken.jpg", "scan.pcx", "notes.txt"})
    EXPECT_FALSE(fs::exists(grids / missing)) << missing;
  for (const char* kept : {"a.JPG", "c.png", "broken.jpg", "scan.pcx", "notes.txt"})
    EXPECT_TRUE(fs::exists(images / kept)) << kept << " stays with the pictures";
}

TEST_F(ImageGridWriterTest, IndexIsCheckedBeforeItIsBelieved) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
  };
  // The second row is what 63 + 20 + 6 = 89 tiles lead to, with CRLF line ends that must be
  // accepted. 60000 x 60000 makes 3600000000 pixels, more than a signed 32-bit number holds, so
  // the product has to be checked besides the single sides.
  const Case cases[] = {
      {"written form", "1\n7 1 240 640 480", true},
      {"line end after the numbers", "1\r\n90 3 240 2000 1500\r\n", true},
      {"other version", "2\n7 1 240 640 480", false},
      {"other tile size", "1\n7 1 1 640 480", false},
      {"zero width", "1\n7 1 240 0 480", false},
      {"negative height", "1\n7 1 240 640 -480", false},
      {"side too long", "1\n7 1 240 70000 10", false},
      {"too many pixels", "1\n7 1 240 60000 60000", false},
      {"number overflows", "1\n7 1 240 99999999999 480", false},
      {"too many levels", "1\n7 21 240 640 480", false},
      {"missing numbers", "1\n7 1 240", false},
      {"not numbers", "index", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const fs::path grid = tempPath() / c.name;
    fs::create_directories(grid);
    temp().writeFile(std::string(c.name) + "/index", c.text);
    ImageGridIndex_S index;
    EXPECT_EQ(ImageGridWriter::ReadIndex(Wide(grid), index), c.valid) << c.name;
  }
  ImageGridIndex_S index;
  EXPECT_FALSE(ImageGridWriter::ReadIndex(Wide(tempPath() / "no grid"), index));
}

TEST(ImageTypeFromExtensionTest, KnownExtensionsInAnyCase) {
  struct Case {
    const char16_t* extension;
    int32_t type;
  };
  // jpg and JPEG share one type, and jpgx shows that the whole extension must match, not just its
  // beginning. An unknown or empty extension gives 0.
  const Case cases[] = {{u"bmp", 1},  {u"GIF", 2},  {u"jpg", 3},  {u"JPEG", 3}, {u"png", 4},
                        {u"ico", 5},  {u"Tiff", 6}, {u"tga", 7},  {u"pcx", 8},  {u"wbmp", 9},
                        {u"emf", 10}, {u"j2k", 11}, {u"j2c", 12}, {u"pgx", 13}, {u"PPM", 14},
                        {u"ras", 15}, {u"txt", 0},  {u"jpgx", 0}, {u"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageTypeFromExtension(utWString_C(c.extension)), c.type)
        << std::string(QString::fromUtf16(c.extension).toStdString());
}

}  // namespace
