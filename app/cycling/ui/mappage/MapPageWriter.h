#pragma once

#include <QString>

#include <vector>

class CPhoto;
class oxWebBrowser;
struct vrkLine_C;

// Velorit's exported map page: the page file and, beside it, the page folder "<prefix>.files" with
// copies of the program's web folder, its pictures and the logo, so that the page works without
// the program; or the same page as a preview in a private temporary folder, in the single-file
// form that an MHT file is made from. A written preview is shown in the browser when there is one.
class MapPageWriter {
 public:
  explicit MapPageWriter(oxWebBrowser* browser = nullptr) : m_browser(browser) {}

  // outputFolder ends with a separator; pageFile is a full path. False, with the path that failed
  // in error, when the page folder, a copy or the page cannot be written.
  bool WriteMapPage(const QString& outputFolder, const QString& pageFile, const QString& prefix, bool singleFile,
                    const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos, QString& error);
  bool WriteExportPage(const QString& outputFolder, const QString& pageFile, const QString& prefix,
                       const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos, QString& error);
  // The new private folder of the preview (empty when none could be made, error says why) with
  // "preview.htm" in it, whose path goes to pagePath. The caller removes the folder.
  QString WritePreview(const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos, QString& pagePath,
                       QString& error);

  // "web/js/gmap/stbl/" and the page language's text table.
  static QString LanguageScriptPath();

 private:
  oxWebBrowser* m_browser;
};
