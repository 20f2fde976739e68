/*
 * Writes small sets of log files to a temporary folder and checks which of them FindRepeatedLogs
 * replaces by another. The answer has one entry per file, in the order given: the index of the
 * file to read instead, or -1 to read the file itself. Among equal files the first is kept.
 */
#include "wayfarn/RepeatedLogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using RepeatedLogsTest = testsupport::TempDirTest;

TEST_F(RepeatedLogsTest, ACopyOrACopyCutShortIsReadThroughTheLongestFileItRepeats) {
  // Longer than one read of the comparison.
  std::string whole(150000, '\0');
  // The i / 251 term shifts the pattern, so bytes 256 places apart differ and no block repeats the
  // one before.
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<char>(i * 7 + i / 251);
  std::string otherEnd = whole;
  // Only the last byte differs, so a comparison that stops early would take the two for copies.
  otherEnd.back() ^= 1;
  const std::string cut = whole.substr(0, 70001);
  const std::string shorter = whole.substr(0, 64);
  struct Case {
    const char* name;
    std::vector<std::string> files;  // "-" for a file that is not there
    std::vector<int32_t> readInstead;
  };
  const Case cases[] = {
      {"a cut copy listed before its file", {cut, whole}, {1, -1}},
      {"a whole copy", {whole, whole}, {-1, 0}},
      {"two copies and cut ones", {shorter, whole, cut, whole}, {1, -1, 1, 1}},
      {"the same start, another end", {whole, otherEnd}, {-1, -1}},
      {"another session", {whole, std::string(100, 'x')}, {-1, -1}},
      {"an empty file", {"", whole}, {-1, -1}},
      {"a file that is not there", {"-", whole}, {-1, -1}},
  };
  int made = 0;
  for (const Case& c : cases) {
    std::vector<fs::path> files;
    for (const std::string& bytes : c.files) {
      // The counter runs on across the cases, so no case meets a file of an earlier one.
      const std::string name = "log" + std::to_string(++made) + ".BIN";
      files.push_back(bytes == "-" ? tempPath() / name : temp().writeFile(name, bytes));
    }
    EXPECT_EQ(FindRepeatedLogs(files), c.readInstead) << c.name;
  }
}

}  // namespace
