#include "PhotoFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <system_error>

#include "FileReplace.h"

namespace {

// The photo's extension when it is plain letters and digits, so that tools see the file type.
QString SafeSuffix(const QString& path) {
  QString suffix = QFileInfo(path).suffix();
  for (QChar c : suffix) {
    if (!c.isLetterOrNumber() || c.unicode() > 127) return QString();
  }
  return suffix;
}

// Copies source onto the open file; false on any read or write failure.
bool CopyInto(const QString& source, QFile& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  while (!in.atEnd()) {
    QByteArray block = in.read(1 << 20);
    if (block.isEmpty() && in.error() != QFileDevice::NoError) return false;
    if (target.write(block) != block.size()) return false;
  }
  return target.flush();
}

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

}  // namespace

bool IsReadablePhotoFile(const QString& path) {
  try {
    auto image = Exiv2::ImageFactory::open(FsPath(path).string());
    if (!image.get()) return false;
    image->readMetadata();
    return image->good();
  } catch (const std::exception&) {
    return false;
  }
}

PhotoFileWrite_C::PhotoFileWrite_C(const QString& photoPath) : m_photoPath(photoPath) {
  QFileInfo info(photoPath);
  if (!info.isFile() || IsReadOnlyFile(FsPath(photoPath))) return;
  QString suffix = SafeSuffix(photoPath);
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.photo-XXXXXX") +
                      (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix));
  file.setAutoRemove(false);
  if (!file.open()) return;
  bool copied = CopyInto(photoPath, file) && file.setPermissions(info.permissions());
  file.close();
  if (!copied) {
    file.remove();
    return;
  }
  m_newPath = file.fileName();
}

PhotoFileWrite_C::~PhotoFileWrite_C() {
  if (!m_newPath.isEmpty()) QFile::remove(m_newPath);
}

bool PhotoFileWrite_C::Commit() {
  if (m_newPath.isEmpty()) return false;
  const FileReplaceResult result = ReplaceFile(FsPath(m_photoPath), [this](const std::filesystem::path& aside) {
    if (!IsReadablePhotoFile(m_newPath)) return std::make_error_code(std::errc::illegal_byte_sequence);
    std::error_code error;
    std::filesystem::rename(FsPath(m_newPath), aside, error);
    return error;
  });
  if (!result) return false;
  m_newPath.clear();
  return true;
}

PhotoTempCopy_C::PhotoTempCopy_C(const QString& sourcePath) : m_folder(std::make_unique<QTemporaryDir>()) {
  if (!m_folder->isValid()) return;
  QString suffix = SafeSuffix(sourcePath);
  QFile copy(
      m_folder->filePath(suffix.isEmpty() ? QStringLiteral("photo.img") : QStringLiteral("photo.") + suffix));
  if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
  bool copied = CopyInto(sourcePath, copy);
  copy.close();
  if (copied) m_copyPath = copy.fileName();
}

PhotoTempCopy_C::~PhotoTempCopy_C() = default;

QString PhotoTempCopy_C::Folder() const { return m_folder->path(); }
