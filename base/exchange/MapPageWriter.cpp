/*
 * Builds a map page in two steps: the program's assets are copied into a resource folder, then the
 * derived class writes the page through WritePage. WrittenEntries notes what the write adds to the
 * disk, and WriteMapPage uses it to undo a write that failed in either step. Previews go through
 * the same path inside a temporary folder, which PageFolders remembers until RemovePreviewFolder
 * or the end of the process removes it. The step that fails fills MapPageFailure_S, which is
 * handed up to the caller.
 */
#include "MapPageWriter.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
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
  // Made at the first call, so the destructor that clears the leftover folders runs at a normal
  // exit of the process.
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
  // erase reports whether the entry was there, so just one caller gets true for an added folder.
  // RemovePreviewFolder deletes on that answer alone, which keeps it off folders that were not
  // made here.
  bool Take(const QString& folder) {
    std::lock_guard lock(m_mutex);
    return m_folders.erase(folder) > 0;
  }

 private:
  std::mutex m_mutex;
  std::set<QString> m_folders;
};

// Call it straight after the call that failed, before another library call can change errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

MapPageWriter::MapPageWriter(QString programFolder, std::vector<Asset_S> assets, Navigate_F browser)
    : m_programFolder(std::move(programFolder)), m_assets(std::move(assets)), m_browser(std::move(browser)) {
  // Asset paths are joined by plain concatenation, hence the slash. An empty folder stays empty,
  // since a lone slash would make the paths start at the root.
  if (!m_programFolder.isEmpty() && !m_programFolder.endsWith(u'/')) m_programFolder += u'/';
}

// The entries a page write added to the disk, newest last, so that a failed write takes them away
// again: a page folder written in part is no page.
class MapPageWriter::WrittenEntries {
 public:
  // Notes the folder and those of its parents that do not exist yet, then makes them.
  std::error_code MakeFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    // A path whose state cannot be read counts as there: only what is surely new is noted.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error) && !error; at = at.parent_path()) {
      missing.push_back(at);
      // The root is its own parent, so without this stop the walk would not end.
      if (at == at.parent_path()) break;
    }
    error.clear();
    // missing runs from the innermost folder outwards and is turned round here: when only /t
    // exists, /t/a/b notes a, then b. Noting them before they are made means that a chain made
    // only in part is taken away as well.
    m_entries.insert(m_entries.end(), missing.rbegin(), missing.rend());
    fs::create_directories(folder, error);
    return error;
  }
  // Copies a file, noting it when it is new. The bytes are copied here: the library's copy tells
  // a full disk as an input/output error.
  std::error_code CopyFile(const fs::path& source, const fs::path& target) {
    std::error_code error;
    // Noted before it is opened, so a copy broken off midway is removed too. A file that was
    // already there is overwritten but not noted, so RemoveAll does not delete it.
    if (!fs::exists(target, error) && !error) m_entries.push_back(target);
    // A failed existence test must not pass for a failed copy, since error steers the steps below.
    error.clear();
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return LastError();
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) error = LastError();
    char buffer[65536];
    // If the target could not be opened, error is set and the loop does not start, so out is not
    // used while null.
    for (size_t read = 0; !error && (read = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      if (std::fwrite(buffer, 1, read, out) != read) error = LastError();
    if (!error && std::ferror(in)) error = LastError();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first;
    // an earlier error is kept.
    if (out && std::fclose(out) != 0 && !error) error = LastError();
    std::fclose(in);
    return error;
  }
  void RemoveAll() {
    std::error_code error;
    // Backwards, so that files and inner folders go before the folders around them. A failed
    // removal does not stop the rest.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) fs::remove_all(*entry, error);
    m_entries.clear();
  }

 private:
  std::vector<fs::path> m_entries;
};

bool MapPageWriter::CopyAssets(const QString& resourceFolder, WrittenEntries& written,
                               MapPageFailure_S& failure) const {
  const auto fail = [&failure](const fs::path& path, std::error_code error) {
    failure = {QString::fromStdU16String(path.u16string()), error};
    return false;
  };
  for (const Asset_S& asset : m_assets) {
    const fs::path source = PathOf(m_programFolder + QString::fromUtf16(asset.source));
    const fs::path target = PathOf(resourceFolder + QString::fromUtf16(asset.target));
    std::error_code error;
    // A missing source is named itself: copy's failure would name the target.
    if (!fs::exists(source, error))
      return fail(source, error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    if (!fs::is_directory(source, error)) {
      if ((error = written.MakeFolders(target.parent_path()))) return fail(target.parent_path(), error);
      if ((error = written.CopyFile(source, target))) return fail(target, error);
      continue;
    }
    // A folder file by file, so that a failure names the file it met.
    if ((error = written.MakeFolders(target))) return fail(target, error);
    // The walk meets a folder before its contents, so each folder is made before anything is
    // copied into it.
    for (fs::recursive_directory_iterator it(source, fs::directory_options::follow_directory_symlink, error),
         end;
         !error && it != end; it.increment(error)) {
      // Keeps the place below source: with source "img", the file "img/a/b.png" goes to "a/b.png"
      // below target.
      const fs::path to = target / fs::relative(it->path(), source);
      const bool folder = it->is_directory(error);
      if (!error) error = folder ? written.MakeFolders(to) : written.CopyFile(it->path(), to);
      if (error) return fail(to, error);
    }
    // An error left here comes from the walk itself, which could not start or go on; copy errors
    // have returned above.
    if (error) return fail(source, error);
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
  WrittenEntries written;
  // Passed without the closing slash: with it, the walk to the parents would meet this folder
  // twice.
  if (const std::error_code error = written.MakeFolders(PathOf(folder + target.resourceName))) {
    failure = {folder + target.resourceName, error};
    written.RemoveAll();
    return false;
  }
  const bool ok = CopyAssets(target.resourceFolder, written, failure) &&
                  WritePage(target, lines, photos, photoSize, failure);
  if (!ok) written.RemoveAll();
  return ok;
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
  // The folder test comes first because WriteMapPage clears failure and would lose the reason
  // NewPageFolder gave. The temporary folder exists before WriteMapPage starts, so undoing a
  // failed page leaves it for the caller to remove.
  const bool ok = !folder.isEmpty() && WriteMapPage(folder + u'/', pagePath, QStringLiteral("preview"), true,
                                                    lines, photos, photoSize, failure);
  if (ok && m_browser) m_browser(pagePath);
  if (written) *written = ok;
  return folder;
}

QString MapPageWriter::NewPageFolder(const QString& pageName, QString& pagePath, MapPageFailure_S& failure) {
  pagePath.clear();
  failure = {};
  // RemovePreviewFolder converts the separators in the same way, so the folder is spelled alike
  // when it is looked up in PageFolders.
  const QString folder = QDir::fromNativeSeparators(MakeTempHtmlFolder());
  if (folder.isEmpty()) {
    // MakeTempHtmlFolder reports no reason, so the error code stays empty and only the place is
    // named.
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
  failure = {target.pageFile, exporter.writeError};
  return false;
}
