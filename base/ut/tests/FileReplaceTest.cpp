/*
 * Checks that replacing a stored file leaves either the whole old content or the whole new one.
 * The replacement is written to a ".part" file beside the target and then renamed over it, and the
 * tests look for that file to see that nothing stays behind. They cover bytes, copies, streams and
 * writer callbacks, first with success, then with failures, read-only files, links and a kill at
 * successive file calls. Tree copies and the FileReplacement object, which takes Begin, writes to
 * its stream and then Commit, are checked as well.
 */
#include "FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FileCallKill.h"
#include "FileCallKillTest.h"
#include "FileReplacement.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileSizeLimit;
using testsupport::TempDirTest;

class FileReplaceTest : public TempDirTest {
 protected:
  // A file that cannot be opened reads as empty text, so a missing target also fails a comparison
  // with the expected content.
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Writes the old content anew on every call, so a loop can call it to undo what the round before
  // did to the target.
  fs::path Stored() {
    const fs::path target = tempPath() / "stored.db";
    std::ofstream(target, std::ios::binary) << "old content";
    return target;
  }
};

// Also the check of the kill library itself: a replace that is sound passes at each kill point.
TEST_F(FileReplaceTest, AKillAtAnyOfItsFileCallsLeavesTheOldOrTheNewFileWhole) {
  // Without the kill library the test ends here and passes with nothing checked.
  if (!testsupport::RunsWithFileCallKiller()) return;
  namespace kill = testsupport::file_call_kill;
  const fs::path target = Stored();
  // arm has to come before the replace, so that the file calls to be recorded or killed are those
  // that follow it. The returned text comes back as the note of a run that reaches its end.
  const auto replace = [&](const std::function<void()>& arm) {
    arm();
    return ReplaceFileWithBytes(target, "new content") ? std::string("replaced") : std::string("failed");
  };
  // Kill point 0 lets the replace run to its end. The calls recorded here are the reference for
  // the order check and give the number of kill points below.
  const kill::Run whole = kill::RunArmed(tempPath(), 0, replace);
  ASSERT_EQ(whole.note, "replaced");
  EXPECT_EQ(Read(target), "new content");
  // Written beside, flushed, renamed over, and the folder flushed after it.
  const std::vector<std::string> order{"write stored.db.part", "fsync stored.db.part",
                                       "rename stored.db.part -> stored.db", "fsync ."};
  auto at = whole.calls.begin();
  for (const std::string& call : order) {
    // The search goes on from the last match, so the calls must appear in this order, while others
    // may stand between them. Once one is missing, at stays at the end and the later ones fail
    // too.
    at = std::find(at, whole.calls.end(), call);
    EXPECT_NE(at, whole.calls.end()) << call;
  }
  // Kill points count from 1, so the run killed at point n must end with entry n - 1 of the full
  // run's calls. With four recorded calls, n = 3 would be compared with calls[2].
  for (size_t n = 1; n <= whole.calls.size(); ++n) {
    // A run killed after the rename has already put the new content in place, so the old one is
    // restored before the next kill.
    std::ofstream(target, std::ios::binary) << "old content";
    const kill::Run killed = kill::RunArmed(tempPath(), static_cast<long>(n), replace);
    EXPECT_TRUE(killed.killed) << n;
    // back() on an empty list is undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(killed.calls.empty()) << n;
    EXPECT_EQ(killed.calls.back(), whole.calls[n - 1]) << n << ": the same calls every run";
    const std::string found = Read(target);
    EXPECT_TRUE(found == "old content" || found == "new content")
        << n << " " << killed.calls.back() << ": " << found;
  }
}

TEST_F(FileReplaceTest, ANewFileTakesTheTargetsPlaceWhole) {
  const fs::path target = Stored();
  const fs::path source = tempPath() / "work.db";
  std::ofstream(source, std::ios::binary) << "new content";

  EXPECT_TRUE(ReplaceFileWithCopy(source, target));
  EXPECT_EQ(Read(target), "new content");
  EXPECT_TRUE(ReplaceFileWithBytes(target, "bytes"));
  EXPECT_EQ(Read(target), "bytes");
  EXPECT_FALSE(fs::exists(tempPath() / "stored.db.part"));
}

TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileAndNamesTheTargetAndTheReason) {
  struct Case {
    const char* name;
    std::function<FileReplaceResult(const fs::path& target)> replace;
    std::errc reason;
  };
  const fs::path missing = tempPath() / "missing.db";
  // 65536 bytes are sixteen times the 4096 allowed by the size limits below, so the write has to
  // break off part way.
  const std::string big(64 * 1024, 'x');
  const Case cases[] = {
      {"missing source", [&](const fs::path& t) { return ReplaceFileWithCopy(missing, t); },
       std::errc::no_such_file_or_directory},
      {"writer fails",
       [&](const fs::path& t) {
         // The writer leaves a half-written file and returns its own error code. That code must
         // reach the result unchanged and the half file must go.
         return ReplaceFile(t, [](const fs::path& aside) {
           std::ofstream(aside) << "half";
           return std::make_error_code(std::errc::no_space_on_device);
         });
       },
       std::errc::no_space_on_device},
      {"disk full",
       [&](const fs::path& t) {
         // The limit object lives only inside this lambda, so it is gone before the loop checks
         // the files and before the next case stores its target.
         FileSizeLimit limit(4096);
         return ReplaceFileWithBytes(t, big);
       },
       std::errc::file_too_large},
      {"stream fails",
       [&](const fs::path& t) {
         return ReplaceFileWithStream(t, [](std::FILE* stream) {
           std::fputs("half", stream);
           // The callback can return only true or false, so the reason for a failure is taken from
           // errno. ENOSPC set here has to come back as no_space_on_device.
           errno = ENOSPC;
           return false;
         });
       },
       std::errc::no_space_on_device},
      {"stream meets a full disk",
       [&](const fs::path& t) {
         FileSizeLimit limit(4096);
         return ReplaceFileWithStream(t, [&](std::FILE* stream) {
           return std::fwrite(big.data(), 1, big.size(), stream) == big.size();
         });
       },
       std::errc::file_too_large},
  };
  // The same checks hold for every way of failing: the result is false, carries the reason and the
  // target's path, and the old content is still there with no ".part" file beside it. The path
  // reported is the target's even where the source is what was missing.
  for (const Case& c : cases) {
    const fs::path target = Stored();
    const FileReplaceResult result = c.replace(target);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.error, std::make_error_code(c.reason)) << c.name;
    EXPECT_EQ(result.file, target) << c.name;
    EXPECT_NE(result.Message().find(target.u16string()), std::u16string::npos) << c.name;
    EXPECT_EQ(Read(target), "old content") << c.name;
    EXPECT_FALSE(fs::exists(tempPath() / "stored.db.part")) << c.name;
  }
}

// A name whose bytes are not UTF-8 (a folder a user or an archive made) is told with those bytes
// shown as U+FFFD, never thrown on; the rest of the name and the reason stay as they are.
TEST_F(FileReplaceTest, AFailureOnANameThatIsNotUtf8IsToldNotThrown) {
  // Neither byte can stand here in UTF-8: 0xE0 needs continuation bytes but is followed by "t",
  // and 0xFF occurs in no sequence. Each becomes one U+FFFD. The folder is not created, which
  // gives the failure whose text is compared below.
  const fs::path folder = tempPath() / "ph\xe0to\xff";
  const FileReplaceResult result = ReplaceFileWithBytes(folder / "i", "new");
  ASSERT_FALSE(result);
  std::u16string message;
  ASSERT_NO_THROW(message = result.Message());
  EXPECT_EQ(message, PathText(tempPath()) + u"/ph\uFFFDto\uFFFD/i: No such file or directory");
}

TEST_F(FileReplaceTest, ANewFileKeepsThePermissionsAndAReadOnlyFileIsNotReplaced) {
  const fs::path target = Stored();
  // Owner read and write only is narrower than a new file usually gets, so the check below shows
  // that the mode was carried over from the old file.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ReplaceFileWithBytes(target, "private"));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A rename needs write permission on the folder, not on the file it replaces, so the system
  // alone would let this through. The refusal has to come from a look at the target's own
  // permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
  const FileReplaceResult result = ReplaceFileWithBytes(target, "new");
  EXPECT_EQ(result.error, std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(result.file, target);
  // The object form must refuse as early as Begin and offer no stream, so a caller has to check
  // Begin's result before writing.
  FileReplacement stream;
  EXPECT_EQ(stream.Begin(target).error, std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(stream.Stream(), nullptr);
  EXPECT_EQ(Read(target), "private");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(FileReplaceTest, AStoredFileThatIsALinkStaysOneAndItsTargetIsReplaced) {
  fs::create_directories(tempPath() / "real");
  fs::create_directories(tempPath() / "project");
  std::ofstream(tempPath() / "real" / "data.db") << "old";
  std::ofstream(tempPath() / "new.db") << "new";
  const fs::path link = tempPath() / "project" / "data.db";
  // The link and the real file lie in different folders. A rename onto the link's own path would
  // turn the link into a plain file and leave the real one old, so the link has to be resolved
  // first.
  fs::create_symlink(tempPath() / "real" / "data.db", link);
  struct Case {
    const char* name;
    std::function<FileReplaceResult()> replace;
    const char* content;
  };
  const Case cases[] = {
      {"one file", [&] { return ReplaceFileWithBytes(link, "one"); }, "one"},
      {"a copy", [&] { return ReplaceFileWithCopy(tempPath() / "new.db", link); }, "new"},
      {"a stream",
       [&] {
         return ReplaceFileWithStream(link, [](std::FILE* s) { return std::fputs("streamed", s) >= 0; });
       },
       "streamed"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.replace()) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(Read(tempPath() / "real" / "data.db"), c.content) << c.name;
  }
  // A link whose target does not exist fails the replace. The error names the link as the caller
  // gave it, and no file is made at the place it points to.
  const fs::path dangling = tempPath() / "project" / "gone.db";
  fs::create_symlink(tempPath() / "real" / "gone.db", dangling);
  const FileReplaceResult result = ReplaceFileWithBytes(dangling, "x");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.file, dangling);
  EXPECT_FALSE(fs::exists(tempPath() / "real" / "gone.db"));
  EXPECT_TRUE(fs::is_symlink(dangling)) << "a link to nothing is not replaced by a file";
}

// A tree copy takes plain files and folders only: a link, whether to a file, a folder or nothing,
// at the top or inside, fails the copy naming the link, and nothing it points to is copied.
TEST_F(FileReplaceTest, ATreeCopyRefusesEveryLinkNamingIt) {
  std::ofstream(tempPath() / "secret.txt") << "private";
  fs::create_directories(tempPath() / "elsewhere");
  std::ofstream(tempPath() / "elsewhere" / "letter.txt") << "letter";
  struct Case {
    const char* name;
    std::function<void(const fs::path& entry)> make;
    bool copied;
  };
  const Case cases[] = {
      {"a plain file", [](const fs::path& entry) { std::ofstream(entry) << "tile"; }, true},
      {"a link to a file", [&](const fs::path& entry) { fs::create_symlink(tempPath() / "secret.txt", entry); },
       false},
      {"a link to a folder",
       [&](const fs::path& entry) { fs::create_directory_symlink(tempPath() / "elsewhere", entry); }, false},
      {"a link to nothing", [&](const fs::path& entry) { fs::create_symlink(tempPath() / "gone", entry); }, false},
  };
  for (const Case& c : cases) {
    // At the top the entry itself is the source of the copy; inside it is reached while the tree
    // around it is copied. Both paths must refuse a link.
    for (const bool top : {false, true}) {
      const std::string name = std::string(c.name) + (top ? " at the top" : " inside");
      // remove_all deletes a link itself and does not follow it, so the files outside the tree
      // survive for the next case.
      fs::remove_all(tempPath() / "tree");
      fs::remove_all(tempPath() / "copy");
      fs::create_directories(tempPath() / "tree" / "sub");
      std::ofstream(tempPath() / "tree" / "a.txt") << "a";
      const fs::path entry = tempPath() / "tree" / "sub" / "entry";
      c.make(entry);
      const fs::path from = top ? entry : tempPath() / "tree";
      const fs::path to = tempPath() / "copy";
      // The place where the entry would land: the copy's own path when the entry is the source,
      // otherwise the same relative path inside the copy.
      const fs::path twin = top ? to : to / "sub" / "entry";
      const FileReplaceResult result = ReplaceTreeWithCopies(from, to);
      EXPECT_EQ(static_cast<bool>(result), c.copied) << name;
      if (c.copied) {
        EXPECT_EQ(Read(twin), "tile") << name;
        continue;
      }
      EXPECT_EQ(result.file, entry) << name;
      EXPECT_EQ(result.error, std::make_error_code(std::errc::not_supported)) << name;
      EXPECT_NE(result.Message().find(u"entry"), std::u16string::npos) << name;
      // symlink_status looks at the link and not through it. A plain exists would report false for
      // a copied link to nothing and so miss it.
      EXPECT_FALSE(fs::exists(fs::symlink_status(twin))) << name;
    }
  }
  EXPECT_FALSE(fs::exists(tempPath() / "copy" / "letter.txt"));
  EXPECT_EQ(Read(tempPath() / "secret.txt"), "private");
}

// Written while it is made: the target stays as it was until the commit, and a replacement that
// is not committed leaves nothing beside it.
TEST_F(FileReplaceTest, AStreamedReplacementTakesThePlaceOnlyWhenCommitted) {
  const fs::path target = Stored();
  const fs::path aside = tempPath() / "stored.db.part";
  {
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(target));
    std::fputs("first half ", replacement.Stream());
    // Text put into the stream may still sit in its buffer. After this call it can be read from
    // the file beside the target, while the target still has the old content.
    EXPECT_TRUE(replacement.WriteBehind());
    EXPECT_EQ(Read(aside), "first half ");
    std::fputs("second half", replacement.Stream());
    EXPECT_EQ(Read(target), "old content");
    // After the commit the object has no stream any more, so a pointer taken from Stream() earlier
    // must not be used again.
    EXPECT_TRUE(replacement.Commit(true));
    EXPECT_EQ(replacement.Stream(), nullptr);
  }
  EXPECT_EQ(Read(target), "first half second half");
  EXPECT_FALSE(fs::exists(aside));
  {
    // Begin and a write without Commit: the end of the scope must discard the file beside the
    // target and leave the committed content alone.
    FileReplacement abandoned;
    ASSERT_TRUE(abandoned.Begin(target));
    std::fputs("never", abandoned.Stream());
  }
  EXPECT_EQ(Read(target), "first half second half");
  EXPECT_FALSE(fs::exists(aside));
}

TEST_F(FileReplaceTest, AFolderThatIsGoneIsTold) {
  // The folder is not made on the way; the caller has to provide it.
  const fs::path target = tempPath() / "gone" / "stored.db";
  const FileReplaceResult result = ReplaceFileWithBytes(target, "x");
  EXPECT_EQ(result.error, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
