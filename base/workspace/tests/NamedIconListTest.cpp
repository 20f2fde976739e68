/*
 * Fills an icon folder with two good pictures and a broken one, loads it through the shared
 * SystemPoolIconMgr into a NamedIconList, and checks lookup by name and the scaled pixels. The
 * list starts with two default icons, followed by the pictures that could be read.
 */
#include "NamedIconList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <fstream>

#include "IconMgr.h"
#include "QtAppTest.h"

namespace {

namespace fs = std::filesystem;

using NamedIconListTest = testsupport::QtAppTest;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// A 32 x 32 picture, white on the left half and red on the right.
void SavePicture(const fs::path& file, QImage::Format format) {
  QImage image(32, 32, format);
  image.fill(Qt::red);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) image.setPixelColor(x, y, Qt::white);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
}

TEST_F(NamedIconListTest, PoolIconsScaledByNameWithTheDefaultsFirst) {
  const fs::path icons = tempPath() / "icon";
  fs::create_directories(icons);
  SavePicture(icons / "flag.bmp", QImage::Format_RGB32);
  SavePicture(icons / "sign.png", QImage::Format_ARGB32);
  std::ofstream(icons / "broken.png") << "not a picture";
  SystemPoolIconMgr& pool = SystemPoolIconMgr::Instance();
  // The pool is given the parent of the icon folder, and this has to come before Load, which reads
  // from the pool.
  pool.SetFolder(Wide(tempPath()));
  NamedIconList list(pool, 16, 16);
  list.Load();
  ASSERT_EQ(list.Count(), 4) << "the broken file is left out";
  struct Case {
    const char* name;
    int32_t index;
  };
  // An empty, unknown or unreadable name falls back to index 0, so a result of 0 does not tell
  // that a name was found.
  const Case cases[] = {{"", 0},          {"Route", 1},         {"DefaultRouteIcon", 1}, {"flag.bmp", 2},
                        {"sign.png", 3},  {"broken.png", 0},    {"unknown", 0}};
  for (const Case& c : cases) EXPECT_EQ(list.Find(QString::fromUtf8(c.name)), c.index) << c.name;

  // Halved to 16 x 16, the white part covers columns 0 to 7; columns 2 and 13 are sampled well
  // away from that edge, where scaling could blend the colours.
  const QImage flag = list.Image(2).pixmap(16, 16).toImage();
  ASSERT_EQ(flag.size(), QSize(16, 16));
  EXPECT_EQ(flag.pixelColor(2, 8).alpha(), 0) << "white is transparent without an alpha channel";
  EXPECT_EQ(flag.pixelColor(13, 8).red(), 255);
  const QImage sign = list.Image(3).pixmap(16, 16).toImage();
  EXPECT_EQ(sign.pixelColor(2, 8).alpha(), 255) << "a picture with alpha keeps its white";
  EXPECT_FALSE(list.Image(0).isNull());
}

}  // namespace
