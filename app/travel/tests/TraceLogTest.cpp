/*
 * Points the trace log at a temporary folder, writes two lines and checks the file: the byte order
 * mark of little-endian UTF-16, then a start line the log adds itself, then both lines in order.
 */
#include "TraceLog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CStdioFileEx.h"
#include "JournalLines.h"
#include "TempDir.h"
#include "utWString.h"

namespace {

using TraceLogTest = testsupport::TempDirTest;

// The log is the process's one file: this is its only test.
TEST_F(TraceLogTest, StartsInTheGivenFolderAndKeepsEachLineAsWritten) {
  SetTraceLogFolder(utWString_C(tempPath().u16string().c_str()));
  WriteTraceLine(u">>RegisterCmdTable\n");
  WriteTraceLine(u">>Second\n");
  EXPECT_TRUE(GetTraceLog().IsOpen());
  // The file is read while the log is still open, so lines must reach it without a close.
  std::ifstream bytes(tempPath() / "debug.log", std::ios::binary);
  char mark[2] = {};
  bytes.read(mark, 2);
  EXPECT_EQ(std::string(mark, 2), "\xFF\xFE");
  const std::vector<std::string> expected = {">> Start debug dumping", ">>RegisterCmdTable", ">>Second"};
  EXPECT_EQ(testsupport::JournalLines(tempPath() / "debug.log"), expected);
}

}  // namespace
