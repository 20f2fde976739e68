/*
 * Runs the HTML-to-MHT conversion on small pages written into a temporary folder and checks the
 * result from outside. For a success, python3 parses the archive and writes a listing, which is
 * compared as a whole, so the order of the parts counts too. For a failure, the checks look at the
 * disk and at the error code: an older archive keeps its text and no partial file stays. The last
 * test covers the making of temporary folders and removes those it made.
 */
#include "MhtWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>

#include "FileSizeLimit.h"
#include "OutsideTools.h"
#include "TempDir.h"

namespace {

// Python's email package reads the file back: one line per part, "location|type|size|text".
constexpr const char* kReadBack = R"(import email, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'))
out = open(sys.argv[2], 'w')
print(m.get_content_type(), m.get_param('type'), file=out)
for p in m.get_payload():
    body = p.get_payload(decode=True)
    text = body.decode('utf-8') if p.get_content_maintype() == 'text' and not body.startswith(b'\xff\xfe') else ''
    print(p['Content-Location'], p.get_content_type(), p.get_content_charset(), len(body), text, sep='|', file=out)
)";

// Makes the parent folders first, so tests can name nested paths directly. The file closes when
// the function returns, so the bytes are on disk before a conversion reads them.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class MhtWriterTest : public testsupport::TempDirTest {
 protected:
  QString Path(const char* name) const { return QString::fromStdString((tempPath() / name).string()); }
};

TEST_F(MhtWriterTest, PacksThePageFirstAndEveryFileBelowItsFolder) {
  WriteFile(Path("page/preview.htm"), "<html><img src='preview.files/t1.jpg'></html>");
  WriteFile(Path("page/preview.files/t1.jpg"), QByteArray(1000, '\xD8'));
  WriteFile(Path("page/preview.files/lytebox.css"), "a{}");
  WriteFile(Path("page/web/my page.js"), "var x;");
  const QString mht = Path("out.mht");

  ASSERT_TRUE(ConvertHtmlToMht(Path("page/preview.htm"), mht));

  const std::string listing = Path("listing.txt").toStdString();
  const OutsideResult read = RunOutside({"python3", "-c", kReadBack, mht.toStdString(), listing}, listing);
  ASSERT_EQ(read.exitCode, 0);
  // The style sheet comes before the picture although it was written after it, so the order is not
  // that of creation. The sizes are decoded bytes: 45 is the length of the page's text. The
  // picture has no character set, which Python prints as None, and its text column stays empty
  // because only text parts are decoded.
  EXPECT_EQ(read.output,
            "multipart/related text/html\n"
            "http://page.invalid/preview.htm|text/html|utf-8|45|<html><img src='preview.files/t1.jpg'></html>\n"
            "http://page.invalid/preview.files/lytebox.css|text/css|utf-8|3|a{}\n"
            "http://page.invalid/preview.files/t1.jpg|image/jpeg|None|1000|\n"
            "http://page.invalid/web/my%20page.js|text/javascript|utf-8|6|var x;\n");
}

TEST_F(MhtWriterTest, Utf16PagesKeepTheirCharacterSet) {
  // The length is given because the bytes contain zeros, at which a plain C string would end: two
  // bytes of byte order mark and three characters of two bytes make 8.
  WriteFile(Path("page/a.htm"), QByteArray("\xFF\xFE<\0h\0>\0", 8));
  const QString mht = Path("page/a.mht");  // inside the folder: not packed into itself

  ASSERT_TRUE(ConvertHtmlToMht(Path("page/a.htm"), mht));

  const std::string listing = Path("listing.txt").toStdString();
  const OutsideResult read = RunOutside({"python3", "-c", kReadBack, mht.toStdString(), listing}, listing);
  ASSERT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.output, "multipart/related text/html\nhttp://page.invalid/a.htm|text/html|utf-16le|8|\n");
}

TEST_F(MhtWriterTest, AFailedConversionLeavesTheOldFile) {
  const QString mht = Path("out.mht");
  WriteFile(mht, "old");

  EXPECT_FALSE(ConvertHtmlToMht(Path("missing/page.htm"), mht));
  WriteFile(Path("page/page.htm"), "<html></html>");
  EXPECT_FALSE(ConvertHtmlToMht(Path("page/page.htm"), Path("no/such/folder/out.mht")));

  QFile file(mht);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old");
}

// The reason of a failure is the system's: a disk that fills up (the file size limit stands in
// for it), a folder that is not there, a page that is missing.
TEST_F(MhtWriterTest, AFailureGivesTheSystemsReason) {
  // 100 KiB is well above the 16 KiB limit of the first case, so the write must fail there. A
  // limit of 0 means that none is set.
  WriteFile(Path("page/page.htm"), QByteArray(100 * 1024, 'x'));
  const struct {
    const char* name;
    QString page;
    QString mht;
    long limit;
    std::errc reason;
  } cases[] = {
      {"full disk", Path("page/page.htm"), Path("out.mht"), 16 * 1024, std::errc::file_too_large},
      {"no folder", Path("page/page.htm"), Path("no/such/folder/out.mht"), 0,
       std::errc::no_such_file_or_directory},
      {"no page", Path("missing/page.htm"), Path("out.mht"), 0, std::errc::no_such_file_or_directory},
  };
  for (const auto& c : cases) {
    std::error_code error;
    bool converted = true;
    {
      // The limit lives only in this block, so it is gone before the checks and the next case run.
      std::optional<testsupport::FileSizeLimit> full;
      if (c.limit > 0) full.emplace(c.limit);
      converted = ConvertHtmlToMht(c.page, c.mht, &error);
    }
    EXPECT_FALSE(converted) << c.name;
    EXPECT_EQ(error, c.reason) << c.name << ": " << error.message();
    EXPECT_FALSE(QFileInfo::exists(c.mht)) << c.name;
    EXPECT_FALSE(QFileInfo::exists(c.mht + QStringLiteral(".part"))) << c.name;
  }
  // Starts from an error on purpose: a successful conversion has to clear it, not just leave it
  // alone.
  std::error_code error = std::make_error_code(std::errc::io_error);
  EXPECT_TRUE(ConvertHtmlToMht(Path("page/page.htm"), Path("out.mht"), &error));
  EXPECT_FALSE(error);
}

TEST(MakeTempHtmlFolderTest, EachCallMakesANewPrivateFolder) {
  const QString first = MakeTempHtmlFolder();
  const QString second = MakeTempHtmlFolder();
  // Must stop the test here: QDir takes an empty path as the current folder, and the loop below
  // removes its folder with all contents.
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(first, second);
  for (const QString& folder : {first, second}) {
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // The mask keeps the group's and others' bits, and all six must be off. The owner's bits are
    // not compared.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    QDir(folder).removeRecursively();
  }
}

}  // namespace
