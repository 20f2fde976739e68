/*
 * Points the program log at a temporary data folder, writes one line and compares the whole file,
 * including the start line the log adds itself.
 */
#include "TraceLog.h"

#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "UserDataFolder.h"

namespace {

// The file's UTF-16LE text after its mark, as narrow text (ASCII here).
std::string Narrow(const std::string& bytes) {
  std::string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  return text;
}

TEST(TraceLogTest, TheProgramLogLivesInTheUserDataFolder) {
  testsupport::TempDir dir;
  // Must be set before UserDataFolder() is called below, so that the log lands in the temporary
  // folder.
  testsupport::ScopedEnv data("XDG_DATA_HOME", dir.path().string());
  TraceLog::SetFolder(UserDataFolder());
  TraceLog::Instance().Write(u">> step\n");
  EXPECT_TRUE(TraceLog::Instance().IsOpen());
  EXPECT_EQ(Narrow(testsupport::TempDir::readFile(dir / "Velorit" / "debug.log")),
            ">> Start debug dumping\n>> step\n");
}

}  // namespace
