#include "FileReplace.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDirTest;

class FileReplaceTest : public TempDirTest {
 protected:
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path Stored() {
    const fs::path target = tempPath() / "stored.db";
    std::ofstream(target, std::ios::binary) << "old content";
    return target;
  }
};

// Stands in for a full disk: writes past the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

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
  const std::string big(64 * 1024, 'x');
  const Case cases[] = {
      {"missing source", [&](const fs::path& t) { return ReplaceFileWithCopy(missing, t); },
       std::errc::no_such_file_or_directory},
      {"writer fails", [&](const fs::path& t) {
         return ReplaceFile(t, [](const fs::path& aside) {
           std::ofstream(aside) << "half";
           return std::make_error_code(std::errc::no_space_on_device);
         });
       }, std::errc::no_space_on_device},
      {"disk full", [&](const fs::path& t) {
         FileSizeLimit limit(4096);
         return ReplaceFileWithBytes(t, big);
       }, std::errc::file_too_large},
  };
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

TEST_F(FileReplaceTest, AFolderThatIsGoneIsTold) {
  const fs::path target = tempPath() / "gone" / "stored.db";
  const FileReplaceResult result = ReplaceFileWithBytes(target, "x");
  EXPECT_EQ(result.error, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
