#pragma once

#include <QString>
#include <QWizardPage>

#include <functional>
#include <vector>

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"

class QTabWidget;
struct vrkLine_C;

// The export wizard's preview of the map page: each time the page is entered, a new preview of
// the checked tracks in a private folder, shown in the map page control of the page's one tab.
class CExportWizardHtmlPreviewDlg : public QWizardPage {
 public:
  // lines gives the lines of the checked tracks; folders receives every preview folder made.
  CExportWizardHtmlPreviewDlg(std::function<std::vector<vrkLine_C*>()> lines, std::vector<QString>* folders,
                              QWidget* parent = nullptr);

  void initializePage() override;
  const QString& PreviewPage() const { return m_page; }
  CGoogleMapHtmlCtrl& MapCtrl() { return m_map; }

 private:
  std::function<std::vector<vrkLine_C*>()> m_lines;
  std::vector<QString>* m_folders;
  QTabWidget* m_tabs;
  CGoogleMapHtmlCtrl m_map;
  QString m_page;
};
