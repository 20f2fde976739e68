/*
 * Checks a log file in UTF-16LE that opens with a byte order mark and a start line and closes with
 * an end line when the log ends. The first tests use logs of their own; the last uses the
 * process's shared log, whose folder SetFolder chooses. The files are read back while a log is
 * still open, so lines must reach the file as they are written.
 */
#include "TraceLog.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "utWString.h"

namespace {

// The file's UTF-16LE text after its mark, as narrow text (ASCII here).
std::string Narrow(const std::string& bytes) {
  std::string text;
  // Starts behind the two bytes of mark and takes the low byte of each unit, which is the whole
  // character for ASCII. The bound leaves out a half unit at the end.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

TEST(TraceLogTest, StartsWithTheMarkAndTheStartLineAndEndsWithTheEndLine) {
  testsupport::TempDir dir;
  const auto path = dir / "debug.log";
  {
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
  // Writing to a log that failed to open must do no harm, as callers need not ask IsOpen first.
  log.Write(u"dropped\n");
}

// The program's log is the process's one file: this is its only test.
TEST(TraceLogTest, TheProgramLogStartsInTheGivenFolderAndKeepsEachLineAsWritten) {
  testsupport::TempDir dir;
  // Neither folder exists yet, so the log has to make both levels. The folder is set before the
  // first write opens the file.
  TraceLog::SetFolder(utWString_C((dir / "share" / "trace").u16string().c_str()));
  TraceLog::Instance().Write(u">>RegisterCmdTable\n");
  TraceLog::Instance().Write(u">>Second\n");
  EXPECT_TRUE(TraceLog::Instance().IsOpen());
  const std::string bytes = testsupport::TempDir::readFile(dir / "share" / "trace" / "debug.log");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // No end line yet, as the shared log is still open.
  EXPECT_EQ(Narrow(bytes), ">> Start debug dumping\n>>RegisterCmdTable\n>>Second\n");

  // A start with another folder ends the open log and writes on in the new one.
  testsupport::TempDir other;
  TraceLog::SetFolder(utWString_C(other.path().u16string().c_str()));
  TraceLog::Instance().Write(u">>Again\n");
  EXPECT_EQ(Narrow(testsupport::TempDir::readFile(dir / "share" / "trace" / "debug.log")),
            ">> Start debug dumping\n>>RegisterCmdTable\n>>Second\n>> End of debug dumping\n");
  EXPECT_EQ(Narrow(testsupport::TempDir::readFile(other / "debug.log")), ">> Start debug dumping\n>>Again\n");
}

}  // namespace
