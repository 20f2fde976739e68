#pragma once

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

// The tests' name of their temporary folders.
using TempDir = TempFolder;

// Fixture with a temporary folder per test. The settings stores are pointed into it, so no test
// reads or writes the user's own settings.
class TempDirTest : public ::testing::Test {
 protected:
  TempDirTest();

  const std::filesystem::path& tempPath() const { return temp_.path(); }
  const TempDir& temp() const { return temp_; }

 private:
  TempDir temp_;
  ScopedEnv settings_;
  ScopedEnv machineSettings_;
};

#ifdef SUITE_TEST_DATA
// Path of a file in a test's own data folder (tests/data beside the test sources).
inline std::filesystem::path testData(const std::string& name) {
  return std::filesystem::path(SUITE_TEST_DATA) / name;
}
#endif

}  // namespace testsupport
