/*
 * Checks writing scratch files into a folder where links may already lie at the names used. The
 * content goes through a replacement file beside the target, so an old file or link at the name is
 * replaced and a file the link points to stays untouched.
 */
#include "ScratchFile.h"

#include <filesystem>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::TempDirTest;

class ScratchFileTest : public TempDirTest {
 protected:
  fs::path Target() const { return tempPath() / "page0.htm"; }
  // A file in a folder of its own that the writes must never reach.
  const TempDir outside_;
  // Declared after outside_ because members are initialised in that order and the file needs its
  // folder first.
  const fs::path kept_ = outside_.writeFile("kept.txt", "outside");
};

TEST_F(ScratchFileTest, WritesANewFileAndReplacesAnOldOne) {
  ASSERT_TRUE(WriteScratchFile(Target(), "first"));
  ASSERT_TRUE(WriteScratchFile(Target(), "second"));
  EXPECT_EQ(TempDir::readFile(Target()), "second");
  EXPECT_FALSE(fs::exists(ReplacementFileOf(Target())));
}

TEST_F(ScratchFileTest, LinksAtTheNameOrBesideItAreReplacedNotFollowed) {
  struct Case {
    const char* what;
    fs::path link;
  };
  const Case cases[] = {{"at the name", Target()}, {"beside it", ReplacementFileOf(Target())}};
  for (const Case& c : cases) {
    // The link points to the outside file. Following it at either name would overwrite "outside",
    // which the check on kept_ would show.
    fs::create_symlink(kept_, c.link);
    const FileReplaceResult written = WriteScratchFile(Target(), "page");
    EXPECT_TRUE(written) << c.what << ": " << written.error.message();
    EXPECT_EQ(TempDir::readFile(kept_), "outside") << c.what;
    EXPECT_FALSE(fs::is_symlink(Target())) << c.what;
    EXPECT_EQ(TempDir::readFile(Target()), "page") << c.what;
    // Clears the name so that the next case starts without a target.
    fs::remove(Target());
  }
}

TEST_F(ScratchFileTest, TextsAreWrittenAfterTheirMarks) {
  ASSERT_TRUE(WriteScratchUtf8File(Target(), u"\u00e9\n"));
  EXPECT_EQ(TempDir::readFile(Target()), "\xEF\xBB\xBF\xC3\xA9\n");
  ASSERT_TRUE(WriteScratchUtf16File(Target(), u"\u00e9\n"));
  // The length is given because the text holds zero bytes, at which a plain literal would end: two
  // bytes of mark, then two for each character.
  EXPECT_EQ(TempDir::readFile(Target()), std::string("\xFF\xFE\xE9\x00\n\x00", 6));
}

TEST_F(ScratchFileTest, AFailureNamesTheFileAndLeavesWhatWasThere) {
  // A folder that is not empty cannot be replaced by a file, which forces the failure.
  fs::create_directories(Target() / "inside");
  const FileReplaceResult written = WriteScratchFile(Target(), "page");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.file, Target());
  EXPECT_TRUE(fs::exists(Target() / "inside"));
  EXPECT_FALSE(fs::exists(ReplacementFileOf(Target())));
}

}  // namespace
