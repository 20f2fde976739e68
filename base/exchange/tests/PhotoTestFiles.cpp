#include "PhotoTestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>

#include "TempDir.h"

namespace {

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

std::filesystem::path CopyTestPhoto(const std::string& name, const std::filesystem::path& target) {
  std::filesystem::copy_file(testsupport::testData("exif/" + name), target,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(target,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return target;
}

QJsonObject ReadBackTags(const std::filesystem::path& file) {
  QProcess process;
  process.start(QStringLiteral("exiftool"),
                {QStringLiteral("-n"), QStringLiteral("-j"), QStringLiteral("--"), Q(file)});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  QJsonArray array = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
  return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

bool EditWithExifTool(const std::vector<std::string>& arguments, const std::filesystem::path& file) {
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  list << QStringLiteral("-overwrite_original") << QStringLiteral("--") << Q(file);
  QProcess process;
  process.start(QStringLiteral("exiftool"), list);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The leak checker's walk of dynamic thread-local storage crashes on a damaged slot table after
// Qt's text rendering has loaded its libraries (seen with glibc 2.36); thread-local roots are left
// out of the walk, which can only report more leaks, never hide one.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
