#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <system_error>
#include <vector>

class CPhoto;
class vrkProjExportHtml_C;
struct vrkLine_C;

// Why a page was not written: the file or folder that failed and the system's reason, none where it
// gave none. The path is empty when nothing failed or the user cancelled.
struct MapPageFailure_S {
  QString path;
  std::error_code error;

  bool IsEmpty() const { return path.isEmpty(); }
};

// Where one page goes: the page file (a full path), the name of its resource folder beside it
// ("<prefix>.files") as the page links it, that folder's full path ending in "/", and the form.
struct MapPageTarget_S {
  QString pageFile;
  QString resourceName;
  QString resourceFolder;
  // The single-file form, shown in the program and packed into an MHT file; else the full export.
  bool preview = false;
};

// Writes a program's map page of some lines and photos: the page file and, beside it, the resource
// folder with the program's page files copied from its program folder, or the same page as a preview
// in a new private temporary folder. A program says which files its page needs and writes the page
// itself (WritePage); a written preview is shown through the browser function when there is one.
// Interface thread.
class MapPageWriter {
 public:
  // Shows a written page; none for a writer that only writes files.
  using Navigate_F = std::function<void(const QString& pagePath)>;
  // One file or folder the page needs: its path in the program folder and in the resource folder.
  struct Asset_S {
    const char16_t* source;
    const char16_t* target;
  };

  // The maker's web site, where the logo of the programs' pages links to.
  static constexpr char16_t kMakerSite[] = u"https://www.kestav.com/";

  virtual ~MapPageWriter() = default;

  // folder ends with "/"; pageFile is a full path; prefix names the resource folder. False with the
  // failure when the folder, a copy or the page could not be written, or the user cancelled; the
  // folders and files the write added are then removed again.
  bool WriteMapPage(const QString& folder, const QString& pageFile, const QString& prefix, bool preview,
                    const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                    int32_t photoSize, MapPageFailure_S& failure);
  // The full export: WriteMapPage without the preview form; never navigates.
  bool WriteExportPage(const QString& folder, const QString& pageFile, const QString& prefix,
                       const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                       int32_t photoSize, MapPageFailure_S& failure);
  // The preview form as "preview.htm" in a new private temporary folder, shown in the browser when
  // written. Returns the folder (empty when none could be made; nothing is written then); pagePath
  // gets the page's path, written whether the page was written. The caller removes the folder with
  // RemovePreviewFolder.
  QString WritePreview(QString& pagePath, const std::vector<vrkLine_C*>& lines,
                       const std::vector<CPhoto*>& photos, int32_t photoSize, MapPageFailure_S& failure,
                       bool* written = nullptr);

  // A new private temporary folder with the path of pageName in it, for a page that is shown or
  // packed; empty, with the failure, when none could be made. RemovePreviewFolder removes it;
  // whatever is left goes when the process ends.
  static QString NewPageFolder(const QString& pageName, QString& pagePath, MapPageFailure_S& failure);
  static void RemovePreviewFolder(const QString& folder);

 protected:
  // programFolder: where the program's page files are, ending in "/".
  MapPageWriter(QString programFolder, std::vector<Asset_S> assets, Navigate_F browser);

  const QString& ProgramFolder() const { return m_programFolder; }
  bool HasBrowser() const { return static_cast<bool>(m_browser); }

  // Writes the page at target.pageFile once the assets are in the resource folder; false with the
  // failure, or with none after a Cancel.
  virtual bool WritePage(const MapPageTarget_S& target, const std::vector<vrkLine_C*>& lines,
                         const std::vector<CPhoto*>& photos, int32_t photoSize,
                         MapPageFailure_S& failure) = 0;
  // Runs the page's exporter; its failure names the page file.
  static bool Export(vrkProjExportHtml_C& exporter, const MapPageTarget_S& target, MapPageFailure_S& failure);

 private:
  class WrittenEntries;
  bool CopyAssets(const QString& resourceFolder, WrittenEntries& written, MapPageFailure_S& failure) const;

  QString m_programFolder;
  std::vector<Asset_S> m_assets;
  Navigate_F m_browser;
};
