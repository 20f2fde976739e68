#include "utFiles.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "FileReplace.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDirTest;

std::u16string Text(const utWString_C& s) {
  return std::u16string(s.GetStr(), static_cast<size_t>(s.GetLength()));
}

class utFilesTest : public TempDirTest {
 protected:
  std::u16string W(const fs::path& p) const { return utFromUtf8(p.string()); }
  std::u16string In(const std::string& name) const { return W(tempPath() / name); }
};

TEST_F(utFilesTest, FolderAndFilePrimitives) {
  EXPECT_TRUE(CreateDirectoryPath(In("a").c_str()));
  EXPECT_FALSE(CreateDirectoryPath(In("a").c_str())) << "exists already";
  EXPECT_FALSE(CreateDirectoryPath(In("x/y").c_str())) << "parent missing";
  temp().writeFile("a/f.txt", "ab");
  EXPECT_FALSE(utRemoveDir(In("a").c_str())) << "not empty";
  EXPECT_EQ(utGetFileAttributes(In("a").c_str()), kFileAttrDirectory);
  EXPECT_EQ(utGetFileAttributes(In("a/f.txt").c_str()), kFileAttrNormal);
  EXPECT_EQ(utGetFileAttributes(In("gone").c_str()), kFileAttrInvalid);
  EXPECT_TRUE(utSetFileAttributes(In("a/f.txt").c_str(), kFileAttrReadOnly));
  EXPECT_EQ(utGetFileAttributes(In("a/f.txt").c_str()), kFileAttrReadOnly);
  EXPECT_TRUE(utSetFileAttributes(In("a/f.txt").c_str(), kFileAttrNormal));

  std::FILE* f = utFileOpen(In("a/f.txt").c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(utFileGetWChar(f), u'a' | u'b' << 8);
  EXPECT_EQ(utFileGetWChar(f), 0xFFFF);
  EXPECT_EQ(utFileGetChar(f), EOF);
  utFileClose(f);
  EXPECT_EQ(utFileOpen(In("gone").c_str(), u"rb"), nullptr);

  EXPECT_FALSE(utDeleteFile(In("a").c_str())) << "a folder is not a file";
  EXPECT_TRUE(utDeleteFile(In("a/f.txt").c_str()));
  EXPECT_TRUE(utRemoveDir(In("a").c_str()));
}

TEST_F(utFilesTest, LongPathsAreNotCut) {
  fs::path deep = tempPath();
  for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const std::u16string file = W(deep / "file.txt");
  ASSERT_GT(file.size(), 500u);
  temp().writeFile((deep / "file.txt").lexically_relative(tempPath()).string(), "x");
  EXPECT_EQ(utPathKind(W(deep / "*.txt").c_str()), 2);
  EXPECT_TRUE(utCopyFiles(W(deep / "*.txt").c_str(), In("").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "file.txt"));
  EXPECT_TRUE(utDeleteFolder(In("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa").c_str(), true));
  EXPECT_FALSE(fs::exists(deep));
  const std::u16string tooLong = In(std::string(5000, 'n'));
  EXPECT_FALSE(CreateDirectoryPath(tooLong.c_str())) << "refused, not cut";
  EXPECT_FALSE(fs::exists(tempPath() / std::string(255, 'n')));
}

TEST_F(utFilesTest, PatternOperations) {
  temp().writeFile("src/a.txt", "1");
  temp().writeFile("src/B.TXT", "2");
  temp().writeFile("src/c.kml", "3");
  fs::create_directories(tempPath() / "src/sub.txt");
  fs::create_directories(tempPath() / "dst");
  struct Case {
    const char* pattern;
    int kind;
  };
  for (const Case& c :
       {Case{"src/*.txt", 2}, Case{"src/sub*", 1}, Case{"src/none*", 0}, Case{"src/?.kml", 2}}) {
    EXPECT_EQ(utPathKind(In(c.pattern).c_str()), c.kind) << c.pattern;
  }
  EXPECT_FALSE(utCopyFiles(In("src/sub*").c_str(), In("dst").c_str(), true));
  EXPECT_EQ(utLastError(), 0x10000000u);
  EXPECT_FALSE(utCopyFiles(In("src/none*").c_str(), In("dst").c_str(), true));
  EXPECT_TRUE(utCopyFiles(In("src/*.txt").c_str(), In("dst").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "dst/a.txt"));
  EXPECT_TRUE(fs::exists(tempPath() / "dst/B.TXT"));
  EXPECT_FALSE(fs::exists(tempPath() / "dst/sub.txt")) << "files only";
  EXPECT_TRUE(utRenameFiles(In("src/c.kml").c_str(), In("src/d.kml").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "src/d.kml"));
  EXPECT_TRUE(utDeleteFiles(In("dst/*").c_str(), true));
  EXPECT_TRUE(fs::is_empty(tempPath() / "dst"));
}

// A copy over a file that is there replaces it whole or not at all: a file size limit that stops
// the copy halfway keeps the old file and leaves no half file beside it.
TEST_F(utFilesTest, ACopyThatCannotBeWrittenWholeKeepsTheOldFile) {
  const std::string big(256 * 1024, 'n');
  const std::string old = "the old copy";
  struct Case {
    const char* name;
    std::function<bool()> copy;
    fs::path target;
  };
  const Case cases[] = {
      {"utCopyFiles", [&] { return utCopyFiles(In("src/big.dat").c_str(), In("dst").c_str(), true); },
       tempPath() / "dst" / "big.dat"},
      {"utCopyFolder", [&] { return utCopyFolder(In("src").c_str(), In("dst").c_str(), true); },
       tempPath() / "dst" / "src" / "big.dat"},
  };
  temp().writeFile("src/big.dat", big);
  for (const Case& c : cases) {
    fs::remove_all(tempPath() / "dst");
    fs::create_directories(c.target.parent_path());
    temp().writeFile(fs::relative(c.target, tempPath()).string(), old);
    {
      testsupport::FileSizeLimit limit(64 * 1024);
      EXPECT_FALSE(c.copy()) << c.name;
    }
    EXPECT_EQ(testsupport::TempDir::readFile(c.target), old) << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(c.target))) << c.name;
    EXPECT_TRUE(c.copy()) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(c.target), big) << c.name;
  }
}

TEST_F(utFilesTest, FolderTreesAndLinks) {
  temp().writeFile("tree/x/1.txt", "1");
  temp().writeFile("outside/keep.txt", "keep");
  EXPECT_TRUE(utCopyFolder(In("tree").c_str(), In("copy").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "copy/x/1.txt"));
  fs::create_directory_symlink(tempPath() / "outside", tempPath() / "copy/x/link");
  EXPECT_TRUE(utMoveFolder(In("copy").c_str(), In("moved").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "moved/x/1.txt"));
  EXPECT_TRUE(fs::is_symlink(tempPath() / "moved/x/link")) << "a move keeps a link a link";
  EXPECT_FALSE(fs::exists(tempPath() / "copy"));
  // A copy takes no link (see ReplaceTreeWithCopies).
  fs::create_directory_symlink(tempPath() / "outside", tempPath() / "tree/x/link");
  EXPECT_FALSE(utCopyFolder(In("tree").c_str(), In("again").c_str(), true));
  EXPECT_EQ(utLastError(), static_cast<uint32_t>(ENOTSUP));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tempPath() / "again/x/link")));

  // Deleting while the current folder lies inside: the tree goes, the current folder is not moved,
  // and nothing behind the link is touched.
  const fs::path before = fs::current_path();
  fs::current_path(tempPath() / "tree/x");
  EXPECT_TRUE(utDeleteFolder(In("tree").c_str(), true));
  std::error_code error;
  const fs::path now = fs::current_path(error);
  EXPECT_TRUE(error || now != tempPath()) << "current folder left where it was";
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(tempPath() / "tree"));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "outside/keep.txt"), "keep");
  // A link to a folder is not deleted as a folder.
  fs::create_directory_symlink(tempPath() / "outside", tempPath() / "alias");
  EXPECT_FALSE(utDeleteFolder(In("alias").c_str(), true));
  EXPECT_TRUE(fs::exists(tempPath() / "outside/keep.txt"));
  // Nor is a folder reached through a linked parent, with or without a final separator.
  fs::create_directories(tempPath() / "outside/Taxes");
  std::ofstream(tempPath() / "outside/Taxes/2019.pdf") << "tax";
  for (const char* path : {"alias/Taxes", "alias/Taxes/", "alias/./Taxes"})
    EXPECT_FALSE(utDeleteFolder(In(path).c_str(), true)) << path;
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "outside/Taxes/2019.pdf"), "tax");
  EXPECT_FALSE(utDeleteFolder(In("gone").c_str(), true));
}

TEST(utFilesTextTest, DriveRootsAndInsideFolder) {
  struct Root {
    const char16_t* text;
    bool root;
  };
  for (const Root& r : {Root{u"C:", true}, Root{u"c:\\", true}, Root{u"Z:", true}, Root{u"C:x", false},
                        Root{u"C:\\x", false}, Root{u"1:\\", false}, Root{u"", false}}) {
    EXPECT_EQ(utIsDriveRoot(r.text), r.root)
        << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
  }
  EXPECT_TRUE(utIsInsideFolder(u"/ws/A", u"/WS/a/b"));
  EXPECT_FALSE(utIsInsideFolder(u"/ws/a", u"/ws/a/"));
  EXPECT_FALSE(utIsInsideFolder(u"/ws/a", u"/ws/ab"));
  EXPECT_FALSE(utIsInsideFolder(nullptr, u"/x"));
}

TEST_F(utFilesTest, WriteRefusalTellsWhyAFileCannotBeWrittenAndLeavesNothing) {
  temp().writeFile("kept.txt", "ab");
  temp().writeFile("read-only.txt", "ab");
  fs::permissions(tempPath() / "read-only.txt", fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    std::string name;
    std::u16string reason;
  };
  const Case cases[] = {
      {"kept.txt", u""},
      {"new.txt", u""},
      {"missing/new.txt", u"No such file or directory"},
      {std::string(300, 'n') + ".gpx", u"File name too long"},
      {"kept.txt/new.txt", u"Not a directory"},
      {"read-only.txt", u"Permission denied"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(utWriteRefusal(In(c.name).c_str())), c.reason) << c.name;
  EXPECT_FALSE(fs::exists(tempPath() / "new.txt")) << "the probe leaves no file";
  EXPECT_EQ(fs::file_size(tempPath() / "kept.txt"), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(tempPath()), fs::directory_iterator()), 2) << "the probe leaves no file";
}

TEST(utFilesTextTest, NextTokenAndErrorText) {
  struct Case {
    const char16_t* source;
    const char16_t* delimiters;
    bool trim;
    bool anyOf;
    const char16_t* token;
    const char16_t* rest;
  };
  const Case cases[] = {
      {u"a, b", u", ", false, false, u"a", u" b"}, {u"a, b", u", ", false, true, u"a", u" b"},
      {u" x ;y", u";", true, false, u"x", u"y"},   {u"whole", u";", false, false, u"whole", u""},
      {u"k=v", u"", false, false, u"k=v", u""},
  };
  for (const Case& c : cases) {
    utWString_C source(c.source);
    EXPECT_EQ(Text(utNextToken(source, c.delimiters, c.trim, c.anyOf)), c.token);
    EXPECT_EQ(Text(source), c.rest);
  }
  EXPECT_EQ(Text(utGetSystemErrorText(2)), u"No such file or directory");
  EXPECT_EQ(Text(utGetSystemErrorText(99999)), u"FormatMessage Netive Error");
  EXPECT_TRUE(utMatchesPattern(u"Track.KML", u"*.kml"));
  EXPECT_FALSE(utMatchesPattern(u"track.kmz", u"*.kml"));
  EXPECT_TRUE(utMatchesPattern(u"a1b", u"a?b"));
}

}  // namespace
