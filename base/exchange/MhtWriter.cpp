/*
 * Packs a web page and the files below its folder into one multipart file. ConvertHtmlToMht lists
 * the files first, then streams them through WritePart, the page before its resources, inside the
 * callback of ReplaceFileWithStream; a false from any read or write ends the callback with false.
 * Since whatever lies below the page's folder is packed, the page needs a folder of its own, which
 * MakeTempHtmlFolder supplies.
 */
#include "MhtWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FileReplace.h"

#include "RunTempDir.h"

namespace {

QByteArray ContentTypeOf(const QString& path) {
  struct Kind {
    const char* suffix;
    const char* type;
  };
  static const Kind kinds[] = {
      {"htm", "text/html"},        {"html", "text/html"},     {"css", "text/css"},
      {"js", "text/javascript"},   {"json", "application/json"}, {"txt", "text/plain"},
      {"xml", "text/xml"},         {"png", "image/png"},      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},      {"gif", "image/gif"},      {"bmp", "image/bmp"},
      {"svg", "image/svg+xml"},    {"ico", "image/x-icon"},   {"webp", "image/webp"},
  };
  // Only the text after the last dot counts, in either case: "Map.HTML" is text/html, while
  // "a.tar.gz" is looked up as "gz" and gets the general type.
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const Kind& kind : kinds) {
    if (suffix == QLatin1String(kind.suffix)) return kind.type;
  }
  return "application/octet-stream";
}

// Text parts name the character set their byte-order mark gives; pages without one are UTF-8.
QByteArray CharsetOf(const QByteArray& body) {
  if (body.startsWith("\xFF\xFE")) return "utf-16le";
  if (body.startsWith("\xFE\xFF")) return "utf-16be";
  return "utf-8";
}

// Each part's place under one address of a reserved, never resolving host: the engines refuse
// file: places inside an archive, and no part is ever fetched from anywhere else.
QByteArray LocationOf(const QString& relativePath) {
  // The slash is kept unencoded so that folders stay folders: "page.files/a b.js" becomes
  // "page.files/a%20b.js". Relative links in the page then resolve to the places of the parts.
  return "http://page.invalid/" + QUrl::toPercentEncoding(relativePath, "/");
}

bool Write(std::FILE* out, const QByteArray& bytes) {
  return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out) ==
         static_cast<size_t>(bytes.size());
}

// The whole file; false with errno saying why it could not be read.
bool ReadWhole(const QString& path, QByteArray& body) {
  std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!in) return false;
  char buffer[65536];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    body.append(buffer, static_cast<qsizetype>(read));
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before the stream is closed.
  const bool whole = std::ferror(in) == 0;
  std::fclose(in);
  return whole;
}

bool WritePart(std::FILE* out, const QByteArray& boundary, const QString& path, const QString& relativePath) {
  QByteArray body;
  if (!ReadWhole(path, body)) return false;

  QByteArray type = ContentTypeOf(path);
  // The character set is found in the body's first bytes, so the body is read before the part's
  // header is written. JSON and SVG parts have application and image types and name no character
  // set.
  if (type.startsWith("text/")) type += "; charset=\"" + CharsetOf(body) + '"';
  const QByteArray head =
      "--" + boundary + "\r\nContent-Type: " + type +
      "\r\nContent-Transfer-Encoding: base64\r\nContent-Location: " + LocationOf(relativePath) + "\r\n\r\n";
  if (!Write(out, head)) return false;
  const QByteArray encoded = body.toBase64();
  // MIME allows at most 76 characters in a line of base64. A body of 100 bytes encodes to 136
  // characters, written as lines of 76 and 60.
  constexpr qsizetype kLine = 76;
  for (qsizetype at = 0; at < encoded.size(); at += kLine) {
    if (!Write(out, encoded.mid(at, kLine) + "\r\n")) return false;
  }
  return Write(out, "\r\n");
}

}  // namespace

QString MakeTempHtmlFolder() {
  QTemporaryDir folder(RunTempDirPattern());
  if (!folder.isValid()) return QString();
  // Without this the folder would be deleted as soon as the local object goes out of scope.
  folder.setAutoRemove(false);
  return folder.path();
}

bool ConvertHtmlToMht(const QString& htmlFile, const QString& mhtFile, std::error_code* error) {
  if (error) error->clear();
  const QFileInfo page(htmlFile);
  if (!page.isFile()) {
    if (error) *error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  const QDir root = page.absoluteDir();
  const QString pagePath = page.absoluteFilePath();
  const QString outPath = QFileInfo(mhtFile).absoluteFilePath();

  QStringList resources;
  // Hidden files are packed, symbolic links are not, and linked folders are not entered.
  QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = QFileInfo(it.next()).absoluteFilePath();
    // The page is written separately as the first part, and an output file left in this folder by
    // an earlier run must not be packed into the new one. Both sides are absolute paths, so they
    // compare as plain text.
    if (path != pagePath && path != outPath) resources.append(path);
  }
  // The iterator gives no fixed order; sorting makes the order of the parts repeatable.
  std::sort(resources.begin(), resources.end());

  // The base64 alphabet has no dash, so this text cannot turn up inside an encoded body.
  const QByteArray boundary =
      "----=_NextPart_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  const FileReplaceResult result =
      ReplaceFileWithStream(std::filesystem::path(mhtFile.toStdU16String()), [&](std::FILE* out) {
        const QByteArray head =
            "MIME-Version: 1.0\r\nContent-Type: multipart/related; type=\"text/html\"; boundary=\"" +
            boundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n";
        // The page has to be the first part: without a start parameter, multipart/related takes
        // the first one as the root document.
        if (!Write(out, head) || !WritePart(out, boundary, pagePath, page.fileName())) return false;
        for (const QString& path : resources) {
          if (!WritePart(out, boundary, path, root.relativeFilePath(path))) return false;
        }
        // The two dashes after the boundary mark the end of the last part.
        return Write(out, "--" + boundary + "--\r\n");
      });
  if (error) *error = result.error;
  return static_cast<bool>(result);
}
