#include "PhotoFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <system_error>

#include "FileReplace.h"
#include "RunTempDir.h"

namespace {

// The photo's extension when it is plain letters and digits, so that tools see the file type.
QString SafeSuffix(const QString& path) {
  QString suffix = QFileInfo(path).suffix();
  for (QChar c : suffix) {
    if (!c.isLetterOrNumber() || c.unicode() > 127) return QString();
  }
  return suffix;
}

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Copies the photo (the file a link names, when it is one) over the file made for it; false on any
// read or write failure.
bool CopyInto(const QString& source, const QString& target) { return !CopyWriter(FsPath(source))(FsPath(target)); }

// New files beside a photo are named ".photo-" with six letters or digits and the photo's extension.
constexpr char kNewFilePrefix[] = ".photo-";

bool IsNewFileName(const std::string& name) {
  static const std::regex pattern(R"(\.photo-[A-Za-z0-9]{6}(\.[A-Za-z0-9]+)?)");
  return std::regex_match(name, pattern);
}

// The time the program started: a new file older than that was left by a run that was killed.
const std::filesystem::file_time_type kStarted = std::filesystem::file_time_type::clock::now();

// Removes the new files a killed run left in the folder, once per folder and run.
void RemoveLeftNewFiles(const QString& folder) {
  static std::mutex lock;
  static std::set<QString> swept;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!swept.insert(folder).second) return;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kNewFilePrefix, 0) != 0 || !IsNewFileName(name) || !entry.is_regular_file(error)) continue;
    if (entry.last_write_time(error) < kStarted && !error) std::filesystem::remove(entry.path(), error);
  }
}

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
  RemoveLeftNewFiles(info.absolutePath());
  QString suffix = SafeSuffix(photoPath);
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/") + QLatin1String(kNewFilePrefix) +
                      QStringLiteral("XXXXXX") +
                      (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix));
  file.setAutoRemove(false);
  if (!file.open()) return;
  const QString path = file.fileName();
  file.close();
  if (!CopyInto(photoPath, path) || !QFile::setPermissions(path, info.permissions())) {
    QFile::remove(path);
    return;
  }
  m_newPath = path;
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

PhotoTempCopy_C::PhotoTempCopy_C(const QString& sourcePath)
    : m_folder(std::make_unique<QTemporaryDir>(RunTempDirPattern())) {
  if (!m_folder->isValid()) return;
  QString suffix = SafeSuffix(sourcePath);
  QFile copy(
      m_folder->filePath(suffix.isEmpty() ? QStringLiteral("photo.img") : QStringLiteral("photo.") + suffix));
  if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
  copy.close();
  if (CopyInto(sourcePath, copy.fileName())) m_copyPath = copy.fileName();
}

PhotoTempCopy_C::~PhotoTempCopy_C() = default;

QString PhotoTempCopy_C::Folder() const { return m_folder->path(); }
