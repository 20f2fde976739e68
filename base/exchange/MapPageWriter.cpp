#include "MapPageWriter.h"

#include <QDir>

#include <filesystem>
#include <mutex>
#include <set>

#include "MhtWriter.h"
#include "vrkProjExportHtml.h"

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const QString& text) { return fs::path(text.toStdU16String()); }

// Folders made by NewPageFolder that are still on disk; whatever is left goes when the process ends.
class PageFolders {
 public:
  static PageFolders& Instance() {
    static PageFolders folders;
    return folders;
  }
  ~PageFolders() {
    for (const QString& folder : m_folders) QDir(folder).removeRecursively();
  }
  void Add(const QString& folder) {
    std::lock_guard lock(m_mutex);
    m_folders.insert(folder);
  }
  bool Take(const QString& folder) {
    std::lock_guard lock(m_mutex);
    return m_folders.erase(folder) > 0;
  }

 private:
  std::mutex m_mutex;
  std::set<QString> m_folders;
};

}  // namespace

MapPageWriter::MapPageWriter(QString programFolder, std::vector<Asset_S> assets, Navigate_F browser)
    : m_programFolder(std::move(programFolder)), m_assets(std::move(assets)), m_browser(std::move(browser)) {
  if (!m_programFolder.isEmpty() && !m_programFolder.endsWith(u'/')) m_programFolder += u'/';
}

bool MapPageWriter::CopyAssets(const QString& resourceFolder, MapPageFailure_S& failure) const {
  const fs::copy_options options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  for (const Asset_S& asset : m_assets) {
    const fs::path source = PathOf(m_programFolder + QString::fromUtf16(asset.source));
    const QString target = resourceFolder + QString::fromUtf16(asset.target);
    std::error_code error;
    // A missing source is named itself: copy's failure would name the target.
    if (!fs::exists(source, error)) {
      failure = {QString::fromStdU16String(source.u16string()),
                 error ? error : std::make_error_code(std::errc::no_such_file_or_directory)};
      return false;
    }
    fs::create_directories(PathOf(target).parent_path(), error);
    if (!error) fs::copy(source, PathOf(target), options, error);
    if (error) {
      failure = {target, error};
      return false;
    }
  }
  return true;
}

bool MapPageWriter::WriteMapPage(const QString& folder, const QString& pageFile, const QString& prefix,
                                 bool preview, const std::vector<vrkLine_C*>& lines,
                                 const std::vector<CPhoto*>& photos, int32_t photoSize,
                                 MapPageFailure_S& failure) {
  failure = {};
  MapPageTarget_S target;
  target.pageFile = pageFile;
  target.resourceName = prefix + QStringLiteral(".files");
  target.resourceFolder = folder + target.resourceName + u'/';
  target.preview = preview;
  std::error_code error;
  fs::create_directories(PathOf(target.resourceFolder), error);
  if (error) {
    failure = {folder + target.resourceName, error};
    return false;
  }
  return CopyAssets(target.resourceFolder, failure) && WritePage(target, lines, photos, photoSize, failure);
}

bool MapPageWriter::WriteExportPage(const QString& folder, const QString& pageFile, const QString& prefix,
                                    const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                                    int32_t photoSize, MapPageFailure_S& failure) {
  return WriteMapPage(folder, pageFile, prefix, false, lines, photos, photoSize, failure);
}

QString MapPageWriter::WritePreview(QString& pagePath, const std::vector<vrkLine_C*>& lines,
                                    const std::vector<CPhoto*>& photos, int32_t photoSize,
                                    MapPageFailure_S& failure, bool* written) {
  const QString folder = NewPageFolder(QStringLiteral("preview.htm"), pagePath, failure);
  const bool ok = !folder.isEmpty() && WriteMapPage(folder + u'/', pagePath, QStringLiteral("preview"), true,
                                                    lines, photos, photoSize, failure);
  if (ok && m_browser) m_browser(pagePath);
  if (written) *written = ok;
  return folder;
}

QString MapPageWriter::NewPageFolder(const QString& pageName, QString& pagePath, MapPageFailure_S& failure) {
  pagePath.clear();
  failure = {};
  const QString folder = QDir::fromNativeSeparators(MakeTempHtmlFolder());
  if (folder.isEmpty()) {
    failure = {QDir::tempPath(), {}};
    return folder;
  }
  PageFolders::Instance().Add(folder);
  pagePath = folder + u'/' + pageName;
  return folder;
}

void MapPageWriter::RemovePreviewFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  const QString path = QDir::fromNativeSeparators(folder);
  if (PageFolders::Instance().Take(path)) QDir(path).removeRecursively();
}

bool MapPageWriter::Export(vrkProjExportHtml_C& exporter, const MapPageTarget_S& target,
                           MapPageFailure_S& failure) {
  if (exporter.Export()) return true;
  failure = {target.pageFile, {}};
  return false;
}
