#include "MappedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace platform {
namespace {

TEST(MappedFileTest, TheFileIsReadInPlace) {
  const testsupport::TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""}, {"short", "flash"}, {"pages", std::string(3 * 4096 + 17, '\xAA')}};
  for (const Case& c : cases) {
    const std::filesystem::path path = folder.writeFile(c.name, c.bytes);
    MappedFile file;
    ASSERT_TRUE(file.open(path.string())) << c.name;
    EXPECT_EQ(file.error(), 0) << c.name;
    ASSERT_EQ(file.size(), c.bytes.size()) << c.name;
    EXPECT_TRUE(c.bytes.empty() || std::memcmp(file.data(), c.bytes.data(), c.bytes.size()) == 0) << c.name;
    file.close();
    EXPECT_EQ(file.data(), nullptr) << c.name;
    EXPECT_EQ(file.size(), 0u) << c.name;
  }
}

TEST(MappedFileTest, WhatIsNoPlainFileIsRefused) {
  const testsupport::TempFolder folder;
  struct Case {
    const char* name;
    std::filesystem::path path;
    int error;
  };
  const Case cases[] = {{"missing", folder / "missing.bin", ENOENT}, {"folder", folder.path(), EINVAL}};
  for (const Case& c : cases) {
    MappedFile file;
    EXPECT_FALSE(file.open(c.path.string())) << c.name;
    EXPECT_EQ(file.error(), c.error) << c.name;
    EXPECT_EQ(file.data(), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace platform
