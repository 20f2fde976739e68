/*
 * Checks the debug log by reading its bytes back: the mark at the front, the start and end lines
 * around the written text, and a log that could not be opened.
 */
#include "TraceLog.h"

#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "TempDir.h"

namespace {

// The file's UTF-16LE text after its mark, as narrow text (ASCII here).
std::string Narrow(const std::string& bytes) {
  std::string text;
  // Starts behind the two mark bytes and keeps the low byte of each unit, which is the whole
  // character for ASCII.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

TEST(TraceLogTest, StartsWithTheMarkAndTheStartLineAndEndsWithTheEndLine) {
  testsupport::TempDir dir;
  const auto path = dir / "debug.log";
  {
    // The inner scope ends the log's life, which is what adds the end line.
    TraceLog log(path.u16string().c_str());
    ASSERT_TRUE(log.IsOpen());
    log.Write(u">> InitPrjMgr\n");
    const std::string open = testsupport::TempDir::readFile(path);
    EXPECT_EQ(Narrow(open), ">> Start debug dumping\n>> InitPrjMgr\n") << "written at once";
  }
  const std::string bytes = testsupport::TempDir::readFile(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Narrow(bytes), ">> Start debug dumping\n>> InitPrjMgr\n>> End of debug dumping\n");
}

TEST(TraceLogTest, AnUnwritablePlaceLeavesTheLogClosed) {
  testsupport::TempDir dir;
  TraceLog log((dir / "missing" / "debug.log").u16string().c_str());
  EXPECT_FALSE(log.IsOpen());
  log.Write(u"dropped\n");
}

TEST(TraceLogTest, TheProgramLogLivesInTheUserDataFolder) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv data("XDG_DATA_HOME", dir.path().string());
  TraceLog::Instance().Write(u">> step\n");
  EXPECT_TRUE(TraceLog::Instance().IsOpen());
  // No end line yet, because the shared instance is still open.
  EXPECT_EQ(Narrow(testsupport::TempDir::readFile(dir / "Velorit" / "debug.log")),
            ">> Start debug dumping\n>> step\n");
}

}  // namespace
