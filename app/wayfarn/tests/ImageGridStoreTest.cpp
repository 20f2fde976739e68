/*
 * Tests the stored form of a photo, a grid folder with an index, tiles, a thumbnail and a full
 * picture. The first group works on plain folders: it builds grids, rebuilds the full picture from
 * tiles, and converts a project's image folder. PhotoImportTest adds a project record and a
 * FolderMirror over a stored and a working folder. There an import makes a grid and writes its
 * name into the record, and CommitAlone then brings the stored folder into line with the mirror.
 */
#include "FolderUtils.h"
#include "wayfarn/ImageGridStore.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "FolderMirrorSave.h"
#include "FolderMirror.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
// Empty text is answered here, so the comparisons do not depend on what GetStr gives for it.
std::u16string Text(const utWString_C& text) { return text.IsEmpty() ? u"" : text.GetStr(); }

// Draws squares of 100 pixels, blue where the column and row numbers add up to an even number:
// pixel 250,250 lies in square 2,2 and is blue. The squares do not line up with tiles of 240
// pixels, so a tile put in the wrong place shows up in the colours.
QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, (x / 100 + y / 100) % 2 ? qRgb(230, 30, 30) : qRgb(20, 20, 200));
  return image;
}

// The ASSERT macros need a function that returns void. A failure here leaves this helper but does
// not end the calling test.
void SavePicture(const fs::path& file, int width, int height) {
  ASSERT_TRUE(Pattern(width, height).save(QString::fromStdString(file.string()), "PNG"));
}

// The message callback receives only the text, so the messages are gathered at namespace level,
// and a test has to clear them before it counts.
std::vector<std::u16string> g_messages;
void KeepMessage(const utWString_C& text) { g_messages.emplace_back(text.GetStr()); }

// The format is named because the file full has no extension to tell it by.
QImage Load(const fs::path& file) { return QImage(QString::fromStdString(file.string()), "JPG"); }

class ImageGridStoreTest : public testsupport::TempDirTest {
 protected:
  fs::path Grid(const char* name) {
    const fs::path grid = tempPath() / "grids" / name;
    fs::create_directories(grid);
    return grid;
  }
};

TEST_F(ImageGridStoreTest, BuildWritesFullPictureTilesThumbnailAndIndex) {
  struct Case {
    const char* name;
    int width, height;
    const char* index;
    int thumbWidth, thumbHeight;
  };
  // The second index line ends with the tile size, width and height. The first two numbers fit
  // tiles and levels: 2000 x 1500, halved twice, takes 9 x 7, 5 x 4 and 3 x 2 tiles on three
  // levels, 89 together, and 90 is one more. 640 x 480 takes 3 x 2 tiles on one level, and 7 is
  // again one more.
  const Case cases[] = {
      {"2000x1500", 2000, 1500, "1\n90 3 240 2000 1500", 240, 180},
      {"640x480", 640, 480, "1\n7 1 240 640 480", 240, 180},
      {"200x100", 200, 100, "1\n2 1 240 200 100", 200, 100},
  };
  for (const Case& c : cases) {
    const fs::path picture = tempPath() / (std::string(c.name) + ".png");
    SavePicture(picture, c.width, c.height);
    const fs::path grid = Grid(c.name);
    ASSERT_TRUE(BuildImageGrid(Wide(grid), Wide(picture))) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(grid / "index"), c.index) << c.name;
    const QImage full = Load(grid / "full");
    EXPECT_EQ(full.width(), c.width) << c.name;
    EXPECT_EQ(full.height(), c.height) << c.name;
    // The longer side is brought down to 240 with the proportions kept, so 2000 x 1500 becomes 240
    // x 180. A picture that is already smaller, such as 200 x 100, is not enlarged.
    const QImage thumbnail = Load(grid / "thumbnail.jpg");
    EXPECT_EQ(thumbnail.width(), c.thumbWidth) << c.name;
    EXPECT_EQ(thumbnail.height(), c.thumbHeight) << c.name;
  }
}

TEST_F(ImageGridStoreTest, BuildFailsForAPictureThatCannotBeRead) {
  const fs::path picture = temp().writeFile("broken.jpg", "no picture here");
  const fs::path grid = Grid("broken");
  EXPECT_FALSE(BuildImageGrid(Wide(grid), Wide(picture)));
  // RebuildFullImage refuses a folder without an index, so a failed build that leaves none cannot
  // pass for a finished grid.
  EXPECT_FALSE(fs::exists(grid / "index"));
  EXPECT_FALSE(BuildImageGrid(Wide(grid), Wide(tempPath() / "missing.png")));
}

TEST_F(ImageGridStoreTest, FullPictureIsRebuiltFromTheFirstLevel) {
  const fs::path picture = tempPath() / "p.png";
  SavePicture(picture, 1000, 700);
  const fs::path grid = Grid("p");
  ASSERT_TRUE(BuildImageGrid(Wide(grid), Wide(picture)));
  // With this file gone, the picture can come only from the tiles and the index.
  fs::remove(grid / "full");
  ASSERT_TRUE(RebuildFullImage(Wide(grid)));
  const QImage full = Load(grid / "full");
  // Tiles of 240 pixels cover 1000 x 700 with five by three, which is 1200 x 720, so the exact
  // size has to come from the index.
  ASSERT_EQ(full.width(), 1000);
  ASSERT_EQ(full.height(), 700);
  const QImage original = Pattern(1000, 700);
  struct Point {
    int x, y;
  };
  // Points inside the squares of the pattern, across tile borders and in the cut edge tiles.
  for (const Point p :
       {Point{50, 50}, Point{150, 50}, Point{250, 250}, Point{330, 470}, Point{990, 690}, Point{850, 650}}) {
    const QRgb want = original.pixel(p.x, p.y);
    const QRgb got = full.pixel(p.x, p.y);
    // JPEG does not keep colours exactly, so small differences are allowed. A red square in place
    // of a blue one differs by 210 in red and 170 in blue, 380 together, far above the limit of
    // 60.
    EXPECT_LT(std::abs(qRed(want) - qRed(got)) + std::abs(qBlue(want) - qBlue(got)), 60)
        << "at " << p.x << "," << p.y;
  }
}

TEST_F(ImageGridStoreTest, RebuildRefusesMissingOrForeignIndex) {
  struct Case {
    const char* name;
    const char* index;  // null: no index file
  };
  // The index is checked before anything is written: 65000 x 65000 would mean over four billion
  // pixels, and with a tile size of 0 there is no grid to lay out.
  const Case cases[] = {{"no index", nullptr},
                        {"other version", "3\n2 1 240 10 10"},
                        {"huge picture", "1\n2 1 240 65000 65000"},
                        {"zero tile size", "1\n2 1 0 10 10"}};
  for (const Case& c : cases) {
    const fs::path grid = Grid(c.name);
    if (c.index) temp().writeFile(std::string("grids/") + c.name + "/index", c.index);
    EXPECT_FALSE(RebuildFullImage(Wide(grid))) << c.name;
    EXPECT_FALSE(fs::exists(grid / "full")) << c.name;
  }
}

// The grid folder keeps the extension of the picture, a.JPG, while ImportPhotoImage drops it. A
// file that is no picture is counted and gets no folder.
TEST_F(ImageGridStoreTest, ConvertImageFolderNamesGridsAfterThePictureFiles) {
  const fs::path project = tempPath() / "trip";
  fs::create_directories(project / "image");
  SavePicture(project / "image" / "a.JPG", 640, 480);
  temp().writeFile("trip/image/notes.txt", "notes");
  const ImageFolderConversion_S outcome = ConvertImageFolder(Wide(project));
  EXPECT_EQ(outcome.converted, 1);
  EXPECT_EQ(outcome.notPictures, 1);
  EXPECT_EQ(testsupport::TempDir::readFile(project / "imagegrid" / "a.JPG" / "index"), "1\n7 1 240 640 480");
  EXPECT_FALSE(fs::exists(project / "imagegrid" / "a.JPG" / "full")) << "made on first demand";
  EXPECT_FALSE(fs::exists(project / "imagegrid" / "notes.txt"));
}

TEST_F(ImageGridStoreTest, UpgradeDeletesImageOnlyWhenEveryFileWasCarriedOver) {
  struct Case {
    const char* name;
    bool withBroken;
    bool withNotes;
    bool gridExists;
    bool result;
    bool imageStays;
  };
  // One file that could not be carried over keeps the image folder, yet the readable good.png
  // still gets its grid. An imagegrid folder that exists beforehand counts as work already done:
  // the call reports success, converts nothing and leaves image in place.
  const Case cases[] = {
      {"all pictures", false, false, false, true, false},
      {"an unreadable picture", true, false, false, false, true},
      {"a text file", false, true, false, false, true},
      {"already converted", false, false, true, true, true},
  };
  for (const Case& c : cases) {
    const fs::path project = tempPath() / c.name;
    fs::create_directories(project / "image");
    SavePicture(project / "image" / "good.png", 300, 300);
    if (c.withBroken) temp().writeFile(std::string(c.name) + "/image/bad.jpg", "garbage");
    if (c.withNotes) temp().writeFile(std::string(c.name) + "/image/notes.txt", "notes");
    if (c.gridExists) fs::create_directories(project / "imagegrid");

    EXPECT_EQ(UpgradeProjectImages(Wide(project)), c.result) << c.name;
    EXPECT_EQ(fs::exists(project / "image"), c.imageStays) << c.name;
    if (c.imageStays) {
      EXPECT_TRUE(fs::exists(project / "image" / "good.png")) << c.name;
    }
    if (c.withBroken) {
      EXPECT_TRUE(fs::exists(project / "image" / "bad.jpg")) << c.name;
    }
    EXPECT_EQ(fs::exists(project / "imagegrid" / "good.png" / "index"), !c.gridExists) << c.name;
    EXPECT_FALSE(fs::exists(project / ".imagegrid-upgrade")) << c.name;
  }
}

// A photo record in an open project, with a grid store over a stored and a working folder.
class PhotoImportTest : public ImageGridStoreTest {
 protected:
  void SetUp() override {
    fs::create_directories(Stored());
    fs::create_directories(Working());
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(Wide(tempPath() / "oxuser.poi").GetStr()));
    record_ = project_->GetStore()->CreateMap(kVrkMap, u"photo", nullptr, nullptr, 0);
    ASSERT_NE(record_, nullptr);
    // The mirror has to know its folders before Load can read their state.
    store_.SetFolders(Wide(Stored()), Wide(Working()), true);
    store_.Load();
  }
  fs::path Stored() const { return tempPath() / "stored" / "imagegrid"; }
  fs::path Working() const { return tempPath() / "work" / "imagegrid"; }
  fs::path Picture(const char* name, int width, int height) {
    const fs::path file = tempPath() / name;
    SavePicture(file, width, height);
    return file;
  }
  // The record's file can be null, as before its first import, and a string must not be built from
  // a null pointer.
  std::u16string RecordName() const { return record_->file ? record_->file : u""; }

  std::unique_ptr<vrkProject_C> project_;
  // Created by the store of project_, so it is used only while that project is alive and is not
  // deleted here.
  vrkMap_C* record_ = nullptr;
  FolderMirror store_;
};

TEST_F(PhotoImportTest, ImportStoresTheNewGridNameAndMarksTheOldOneRemoved) {
  ASSERT_EQ(ImportPhotoImage(store_, record_, Wide(Picture("IMG_1.png", 300, 200))), kImageGridOk);
  EXPECT_EQ(RecordName(), u"IMG_1");
  ASSERT_TRUE(CommitAlone(store_));
  EXPECT_TRUE(fs::exists(Stored() / "IMG_1" / "full"));

  // Without its extension this picture asks for the name IMG_1, which the record's present grid
  // still holds, so a 1 is appended and the name becomes IMG_11.
  ASSERT_EQ(ImportPhotoImage(store_, record_, Wide(Picture("IMG_1.jpg", 100, 100))), kImageGridOk);
  EXPECT_EQ(RecordName(), u"IMG_11") << "the live name is taken";
  ASSERT_EQ(ImportPhotoImage(store_, record_, Wide(Picture("beach.png", 100, 100))), kImageGridOk);
  EXPECT_EQ(RecordName(), u"beach");
  // Each import marks the record's previous grid as removed, so the mirror has no path for either
  // one even before the commit.
  EXPECT_TRUE(store_.PathOf(utWString_C(u"IMG_1")).IsEmpty());
  EXPECT_TRUE(store_.PathOf(utWString_C(u"IMG_11")).IsEmpty());
  ASSERT_TRUE(CommitAlone(store_));
  EXPECT_FALSE(fs::exists(Stored() / "IMG_1"));
  EXPECT_FALSE(fs::exists(Stored() / "IMG_11")) << "only the last grid is committed";
  EXPECT_TRUE(fs::exists(Stored() / "beach" / "index"));
}

TEST_F(PhotoImportTest, AFailedImportKeepsTheOldGrid) {
  ASSERT_EQ(ImportPhotoImage(store_, record_, Wide(Picture("old.png", 300, 200))), kImageGridOk);
  ASSERT_TRUE(CommitAlone(store_));
  const fs::path broken = temp().writeFile("new.jpg", "not decodable");

  g_messages.clear();
  // The old grid may be given up only once the new one is complete. Marking it removed first would
  // lose the photo when the new file cannot be decoded.
  EXPECT_EQ(ImportPhotoImage(store_, record_, Wide(broken), KeepMessage), kImageGridFailed);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], u"Can not open image file " + broken.u16string());
  EXPECT_EQ(RecordName(), u"old");
  EXPECT_FALSE(fs::exists(Working() / "new")) << "the half-made grid goes";
  EXPECT_FALSE(store_.PathOf(utWString_C(u"old")).IsEmpty());
  // A removal mark left behind by the failed import would take effect at this commit, so the old
  // grid is checked on disk afterwards.
  ASSERT_TRUE(CommitAlone(store_));
  EXPECT_TRUE(fs::exists(Stored() / "old" / "index")) << "the next save keeps the old grid";
  EXPECT_EQ(ImportPhotoImage(store_, nullptr, Wide(broken)), kImageGridFailed);
}

TEST_F(PhotoImportTest, FullImagePathRebuildsAMissingFullPicture) {
  EXPECT_TRUE(GetFullImagePath(store_, record_).IsEmpty()) << "no grid yet";
  ASSERT_EQ(ImportPhotoImage(store_, record_, Wide(Picture("shot.png", 500, 300))), kImageGridOk);
  ASSERT_TRUE(CommitAlone(store_));
  // The file is deleted without telling the mirror, so GetFullImagePath has to notice that it is
  // missing and rebuild it in the stored grid, not in the working folder.
  fs::remove(Stored() / "shot" / "full");
  const utWString_C full = GetFullImagePath(store_, record_);
  EXPECT_EQ(fs::path(Text(full)), Stored() / "shot" / "full");
  EXPECT_EQ(Load(Stored() / "shot" / "full").width(), 500);
  // No commit follows; the mark in the mirror alone has to take the path away.
  store_.Remove(utWString_C(u"shot"));
  EXPECT_TRUE(GetFullImagePath(store_, record_).IsEmpty()) << "a removed grid has no path";
}

}  // namespace
