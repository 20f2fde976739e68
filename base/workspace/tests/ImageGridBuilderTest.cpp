/*
 * Runs BuildImageGrid on a project folder laid out on disk and judges it by the returned counts
 * and by what is then found under imagegrid. The input is the project's image folder; the output
 * is one folder per converted picture, named after the picture file, with an index and a thumbnail
 * in it. The second test covers a project that has no image folder, which still counts as a
 * success.
 */
#include "ImageGridBuilder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// The format is fixed to PNG whatever the name says, so big.bmp holds PNG data and must still be
// converted.
void SavePicture(const fs::path& file, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(20, 120, 220));
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

class ImageGridBuilderTest : public testsupport::TempDirTest {
 protected:
  fs::path Project() const { return tempPath() / "proj"; }
};

TEST_F(ImageGridBuilderTest, ReplacesTheGridFolderWithOneGridPerPicture) {
  fs::create_directories(Project() / "image");
  // No picture of this name is in the image folder, so nothing but the rebuild can make this grid
  // go away.
  fs::create_directories(Project() / "imagegrid" / "old.jpg");
  temp().writeFile("proj/imagegrid/old.jpg/index", "1\n2 1 240 10 10");
  SavePicture(Project() / "image" / "Small.PNG", 100, 50);
  SavePicture(Project() / "image" / "big.bmp", 1600, 1200);
  temp().writeFile("proj/image/readme.txt", "words");
  temp().writeFile("proj/image/damaged.jpg", std::string(300, '\xff'));

  const ImageFolderConversion_S outcome = BuildImageGrid(Wide(Project()));

  EXPECT_EQ(outcome.converted, 2);
  EXPECT_EQ(outcome.notPictures, 1);
  ASSERT_EQ(outcome.failed.size(), 1u);
  EXPECT_EQ(std::u16string(outcome.failed[0].GetStr()), u"damaged.jpg");
  EXPECT_FALSE(fs::exists(Project() / "imagegrid" / "old.jpg")) << "the old grid folder is rebuilt";
  // 1600 x 1200 gives 7 * 5 = 35 tiles and its half, 800 x 600, gives 4 * 3 = 12, so the next tile
  // number is 48.
  EXPECT_EQ(testsupport::TempDir::readFile(Project() / "imagegrid" / "big.bmp" / "index"),
            "1\n48 2 240 1600 1200");
  EXPECT_EQ(testsupport::TempDir::readFile(Project() / "imagegrid" / "Small.PNG" / "index"),
            "1\n2 1 240 100 50");
  const QImage thumbnail(
      QString::fromStdString((Project() / "imagegrid" / "Small.PNG" / "thumbnail.jpg").string()));
  EXPECT_EQ(thumbnail.width(), 240) << "the thumbnail's longer side is 240";
  EXPECT_EQ(thumbnail.height(), 120);
  EXPECT_FALSE(fs::exists(Project() / "imagegrid" / "readme.txt"));
  EXPECT_FALSE(fs::exists(Project() / "imagegrid" / "damaged.jpg"));
  EXPECT_TRUE(fs::exists(Project() / "image" / "damaged.jpg")) << "pictures are never deleted here";
}

TEST_F(ImageGridBuilderTest, WithoutAnImageFolderTheGridIsEmpty) {
  fs::create_directories(Project());
  const ImageFolderConversion_S outcome = BuildImageGrid(Wide(Project()));
  EXPECT_TRUE(outcome.AllConverted());
  EXPECT_EQ(outcome.converted, 0);
  EXPECT_TRUE(fs::is_directory(Project() / "imagegrid"));
}

}  // namespace
