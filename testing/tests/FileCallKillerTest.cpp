/*
 * Tests the support code that counts the calls changing files below one folder and can kill the
 * run, or fake a full disk, at a chosen call. A table holds one case per kind of call; a case does
 * its preparation, calls arm() and then makes the call. The tests rebuild the folder before a case
 * runs, run it through RunArmed, and compare the recorded calls and a text snapshot of the folder
 * with what the table expects. Without the killer in place they return early and check nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FileCallKill.h"
#include "FileCallKillTest.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace kill = testsupport::file_call_kill;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each folder the cases start from holds "old.txt" ("old"), "tree/sub/leaf.txt" and the empty
// folder "tree/empty".
void Prepare(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder / "tree" / "sub");
  fs::create_directories(folder / "tree" / "empty");
  std::ofstream(folder / "old.txt") << "old";
  std::ofstream(folder / "tree" / "sub" / "leaf.txt") << "leaf";
}

// The folder as it is now: every entry with a file's bytes.
std::string State(const fs::path& folder) {
  // A file gives "tree/sub/leaf.txt=leaf;" and a folder "tree/empty/;", so an emptied old.txt
  // ("old.txt=;") differs from a removed one.
  std::string state;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    state += entry.path().lexically_relative(folder).string() +
             (entry.is_regular_file() ? "=" + Read(entry) : "/") + ";";
  return state;
}

// A stream that could be opened is closed.
void Close(FILE* stream) {
  // fopen gives null when the disk is made to look full, and fclose must not be called on null.
  if (stream) std::fclose(stream);
}

int Folder(const fs::path& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); }

// A stream on old.txt open for writing, with the buffer given, made before arm().
FILE* Stream(const fs::path& folder, int buffering) {
  // "r+" keeps the content and starts at its beginning, so writing "new" replaces "old" without
  // emptying the file first.
  FILE* stream = std::fopen((folder / "old.txt").c_str(), "r+");
  // setvbuf has to come before any other use of the stream. The 65536 byte buffer holds the few
  // bytes written here until a flush or close.
  if (stream) std::setvbuf(stream, nullptr, buffering, buffering == _IONBF ? 0 : 1 << 16);
  return stream;
}

// One call of those the saves make: what it does after arm() (what it needs made first), and the
// call as the library describes it.
struct Case {
  const char* name;
  std::function<void(const fs::path& folder, const std::function<void()>& arm)> run;
  // Compared with the first recorded call only, with the path relative to the armed folder.
  // create_directories goes on to make "made/deep", but its text is "mkdir made".
  const char* text;
  bool room;  // needs room on the disk: a new file or folder, or bytes written
};

const std::vector<Case>& Cases() {
  using Arm = std::function<void()>;
  static const std::vector<Case> cases{
      {"open creating",
       [](const fs::path& f, const Arm& arm) {
         // The comma operator finishes arm() before the open starts. If the open fails, close gets
         // -1 and merely returns an error.
         arm(), ::close(::open((f / "new.txt").c_str(), O_WRONLY | O_CREAT, 0644));
       },
       "open new.txt", true},
      {"open emptying",
       [](const fs::path& f, const Arm& arm) {
         arm(), ::close(::open((f / "old.txt").c_str(), O_WRONLY | O_TRUNC));
       },
       "open old.txt", false},
      {"open64 creating",
       [](const fs::path& f, const Arm& arm) {
         arm(), ::close(::open64((f / "new.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
       },
       "open new.txt", true},
      {"openat in a folder descriptor",
       [](const fs::path& f, const Arm& arm) {
         // Opened before arm() so that the call under test is the first one after it. The call
         // passes just "new.txt", yet the expected text has the folder behind the descriptor:
         // "tree/new.txt".
         const int dir = Folder(f / "tree");
         arm();
         ::close(::openat(dir, "new.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644));
         ::close(dir);
       },
       "open tree/new.txt", true},
      {"creat",
       [](const fs::path& f, const Arm& arm) { arm(), ::close(::creat((f / "new.txt").c_str(), 0644)); },
       "open new.txt", true},
      {"fopen to write",
       [](const fs::path& f, const Arm& arm) { arm(), Close(std::fopen((f / "old.txt").c_str(), "w")); },
       "fopen old.txt", false},
      {"fopen64 to append",
       [](const fs::path& f, const Arm& arm) { arm(), Close(::fopen64((f / "new.txt").c_str(), "a")); },
       "fopen new.txt", true},
      {"mkdir", [](const fs::path& f, const Arm& arm) { arm(), ::mkdir((f / "made").c_str(), 0755); },
       "mkdir made", true},
      {"mkdirat",
       [](const fs::path& f, const Arm& arm) {
         const int dir = Folder(f / "tree");
         arm();
         ::mkdirat(dir, "made", 0755);
         ::close(dir);
       },
       "mkdir tree/made", true},
      {"create_directories",
       [](const fs::path& f, const Arm& arm) {
         // With an error code the full disk does not throw, so the run still gets to its end and
         // returns "ran".
         std::error_code full;
         arm(), fs::create_directories(f / "made" / "deep", full);
       },
       "mkdir made", true},
      {"rmdir", [](const fs::path& f, const Arm& arm) { arm(), ::rmdir((f / "tree" / "empty").c_str()); },
       "rmdir tree/empty", false},
      {"unlinkat of a file in a folder descriptor",
       [](const fs::path& f, const Arm& arm) {
         const int dir = Folder(f / "tree" / "sub");
         arm();
         ::unlinkat(dir, "leaf.txt", 0);
         ::close(dir);
       },
       "unlink tree/sub/leaf.txt", false},
      {"unlinkat of a folder in a folder descriptor",
       [](const fs::path& f, const Arm& arm) {
         // The same function as in the case above, but AT_REMOVEDIR makes it remove a folder,
         // hence "rmdir" in the expected text.
         const int dir = Folder(f / "tree");
         arm();
         ::unlinkat(dir, "empty", AT_REMOVEDIR);
         ::close(dir);
       },
       "rmdir tree/empty", false},
      {"remove_all", [](const fs::path& f, const Arm& arm) { arm(), fs::remove_all(f / "tree" / "sub"); },
       "unlink tree/sub/leaf.txt", false},
      {"fwrite unbuffered",
       [](const fs::path& f, const Arm& arm) {
         // Without a buffer the bytes go to the file during fwrite itself, not at the later
         // fclose.
         FILE* stream = Stream(f, _IONBF);
         arm();
         std::fwrite("new", 1, 3, stream);
         std::fclose(stream);
       },
       "fwrite old.txt", true},
      {"fputs unbuffered",
       [](const fs::path& f, const Arm& arm) {
         FILE* stream = Stream(f, _IONBF);
         // Not a constant, which the compiler would write with fwrite.
         const std::string text = f.filename().string();
         arm();
         // The folder's name is "armed", so these five bytes replace "old".
         std::fputs(text.c_str(), stream);
         std::fclose(stream);
       },
       "fputs old.txt", true},
      {"fflush of a buffered write",
       [](const fs::path& f, const Arm& arm) {
         FILE* stream = Stream(f, _IOFBF);
         // Before arm() on purpose: the bytes only reach the buffer, which leaves fflush as the
         // first call that changes the file.
         std::fwrite("new", 1, 3, stream);
         arm();
         std::fflush(stream);
         std::fclose(stream);
       },
       "fflush old.txt", true},
      {"fclose of a buffered write",
       [](const fs::path& f, const Arm& arm) {
         FILE* stream = Stream(f, _IOFBF);
         // Still in the buffer when arm() is called, so fclose has to write it. A run killed there
         // leaves "old" in the file.
         std::fwrite("new", 1, 3, stream);
         arm();
         std::fclose(stream);
       },
       "fclose old.txt", true},
  };
  return cases;
}

class FileCallKillerTest : public testsupport::TempDirTest {
 protected:
  // Inside the fixture this hides the free function Folder(path), which the cases use to open a
  // descriptor.
  fs::path Folder() const { return tempPath() / "armed"; }
  // Rebuilds the folder first, so no case sees what an earlier one left. With killAt 0 the tests
  // expect the run to finish; 1 picks the first counted call.
  kill::Run RunCase(const Case& c, long killAt, kill::Fault fault = kill::Fault::kKill) {
    Prepare(Folder());
    return kill::RunArmed(
        Folder(), killAt,
        [&](const std::function<void()>& arm) {
          // The note "ran" comes back only if the case returned, which tells a finished run from
          // one that was cut short.
          c.run(Folder(), arm);
          return std::string("ran");
        },
        fault);
  }
};

TEST_F(FileCallKillerTest, EachCallThatChangesAFileIsCountedAndKilledBeforeItRuns) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  Prepare(Folder());
  const std::string before = State(Folder());
  for (const Case& c : Cases()) {
    const kill::Run whole = RunCase(c, 0);
    EXPECT_EQ(whole.note, "ran") << c.name;
    // Has to be fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(whole.calls.empty()) << c.name << ": not counted";
    EXPECT_EQ(whole.calls.front(), c.text) << c.name;
    // Without this, a case that changes nothing would also pass the comparison after the kill
    // below.
    EXPECT_NE(State(Folder()), before) << c.name << ": the call changes the folder";

    const kill::Run killed = RunCase(c, 1);
    EXPECT_TRUE(killed.killed) << c.name;
    // The killed call is itself recorded and nothing follows it: the mkdir case gives just "mkdir
    // made".
    EXPECT_EQ(killed.calls, std::vector<std::string>{c.text}) << c.name;
    EXPECT_EQ(State(Folder()), before) << c.name << ": killed before the call ran";
  }
}

TEST_F(FileCallKillerTest, OnAFullDiskTheCallsThatNeedRoomFailAndTheOthersRun) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  Prepare(Folder());
  const std::string before = State(Folder());
  for (const Case& c : Cases()) {
    // A normal run first, to learn what the folder looks like when the call succeeds.
    RunCase(c, 0);
    const std::string changed = State(Folder());
    const kill::Run full = RunCase(c, 1, kill::Fault::kFullDisk);
    EXPECT_FALSE(full.killed) << c.name;
    EXPECT_EQ(full.note, "ran") << c.name;
    ASSERT_FALSE(full.calls.empty()) << c.name;
    EXPECT_EQ(full.calls.front(), c.text) << c.name;
    // "open creating" needs room and must leave no new.txt, while "open emptying" needs none and
    // must still leave old.txt empty.
    EXPECT_EQ(State(Folder()), c.room ? before : changed) << c.name;
  }
}

TEST_F(FileCallKillerTest, ReadingAndCallsOutsideTheFolderAreNotCounted) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  Prepare(Folder());
  const fs::path outside = tempPath() / "outside.txt";
  // Armed to kill at the first counted call, so reaching "ran" already shows that none was
  // counted.
  const kill::Run run = kill::RunArmed(Folder(), 1, [&](const std::function<void()>& arm) {
    arm();
    ::close(::open((Folder() / "old.txt").c_str(), O_RDONLY));
    ::close(::open((Folder() / "old.txt").c_str(), O_RDWR));
    FILE* reading = std::fopen((Folder() / "old.txt").c_str(), "r");
    char buffer[4];
    // Reads the three bytes of "old"; flushing a stream that was only read has nothing to write
    // and must not count.
    if (reading && std::fread(buffer, 1, sizeof buffer, reading) > 0) std::fflush(reading);
    if (reading) std::fclose(reading);
    std::fclose(std::fopen(outside.c_str(), "w"));
    // The name begins with the armed folder's own name, so comparing paths as plain text prefixes
    // would wrongly take it for a part of that folder.
    fs::create_directories(tempPath() / "armed-not" / "deep");
    fs::remove_all(tempPath() / "armed-not");
    return std::string("ran");
  });
  EXPECT_EQ(run.note, "ran");
  EXPECT_FALSE(run.killed);
  // The message is built only when the check fails, that is when front() exists.
  EXPECT_TRUE(run.calls.empty()) << run.calls.front();
  // Shows that the calls outside really ran rather than being blocked.
  EXPECT_TRUE(fs::exists(outside));
}

}  // namespace
