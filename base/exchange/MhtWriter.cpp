#include "MhtWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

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
  return "http://page.invalid/" + QUrl::toPercentEncoding(relativePath, "/");
}

bool WritePart(QSaveFile& out, const QByteArray& boundary, const QString& path, const QString& relativePath) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray body = in.readAll();
  if (in.error() != QFileDevice::NoError) return false;

  QByteArray type = ContentTypeOf(path);
  if (type.startsWith("text/")) type += "; charset=\"" + CharsetOf(body) + '"';
  QByteArray head = "--" + boundary + "\r\nContent-Type: " + type +
                    "\r\nContent-Transfer-Encoding: base64\r\nContent-Location: " + LocationOf(relativePath) +
                    "\r\n\r\n";
  if (out.write(head) != head.size()) return false;
  const QByteArray encoded = body.toBase64();
  constexpr qsizetype kLine = 76;
  for (qsizetype at = 0; at < encoded.size(); at += kLine) {
    const QByteArray line = encoded.mid(at, kLine) + "\r\n";
    if (out.write(line) != line.size()) return false;
  }
  return out.write("\r\n") == 2;
}

}  // namespace

QString MakeTempHtmlFolder() {
  QTemporaryDir folder(RunTempDirPattern());
  if (!folder.isValid()) return QString();
  folder.setAutoRemove(false);
  return folder.path();
}

bool ConvertHtmlToMht(const QString& htmlFile, const QString& mhtFile) {
  const QFileInfo page(htmlFile);
  if (!page.isFile()) return false;
  const QDir root = page.absoluteDir();
  const QString pagePath = page.absoluteFilePath();
  const QString outPath = QFileInfo(mhtFile).absoluteFilePath();

  QStringList resources;
  QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = QFileInfo(it.next()).absoluteFilePath();
    if (path != pagePath && path != outPath) resources.append(path);
  }
  std::sort(resources.begin(), resources.end());

  const QByteArray boundary =
      "----=_NextPart_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  QSaveFile out(mhtFile);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray head = "MIME-Version: 1.0\r\nContent-Type: multipart/related; type=\"text/html\"; boundary=\"" +
                          boundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n";
  if (out.write(head) != head.size()) return false;
  if (!WritePart(out, boundary, pagePath, page.fileName())) return false;
  for (const QString& path : resources) {
    if (!WritePart(out, boundary, path, root.relativeFilePath(path))) return false;
  }
  const QByteArray tail = "--" + boundary + "--\r\n";
  if (out.write(tail) != tail.size()) return false;
  return out.commit();
}
