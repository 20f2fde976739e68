/*
 * Compares the page folder, trailing "/" included, with one worked out separately from the path of
 * the running test program.
 */
#include "WebFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ProcessInfo.h"

namespace {

TEST(WebFolderTest, IsTheWebFolderBesideTheProgram) {
  const std::filesystem::path exe(platform::programFilePath());
  EXPECT_EQ(WebFolder().toStdString(), (exe.parent_path() / "web").string() + "/");
}

}  // namespace
