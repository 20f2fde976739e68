/*
 * Keeps the sharing page unwritten until it can be seen: an unforced call while hidden only sets
 * the pending flag, and the next show or paint event writes the page. Writing first makes the
 * engine control if there is none, puts it in the tab widget and passes the files picked there on
 * to the page object.
 */
#include "carvello/ui/web/CWebShareDlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "carvello/CShareAPI.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "CWebBrowser2.h"
#include "carvello/ui/web/CWebShareHtmlWnd.h"

CWebShareDlg::CWebShareDlg(QWidget* parent)
    : QWidget(parent),
      m_tabs(new QTabWidget(this)),
      m_view(std::make_unique<CWebShareHtmlWnd>(this, CShareAPI::ConfiguredAddress())) {
  setObjectName(QStringLiteral("362"));
  m_tabs->setObjectName(QStringLiteral("1026"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
}

CWebShareDlg::~CWebShareDlg() = default;

void CWebShareDlg::CreateBrowser() {
  // Once the control exists this returns at once, so the tab and the FilesChosen connection are
  // not added again.
  if (m_view->GetControl()) return;
  QWidget* page = m_view->Create(1, m_tabs);
  if (!page) return;
  m_tabs->addTab(page, LangText(IDS_WEB_SHARING_TAB));
  // Pictures the user picks in the page's file chooser may go out as project icons.
  if (auto* browser = qobject_cast<CWebBrowser2*>(page))
    connect(browser, &CWebBrowser2::FilesChosen, this, [this](const QStringList& files) {
      for (const QString& file : files) m_view->AddChosenFile(file);
    });
}

void CWebShareDlg::WritePageWhenVisible(bool force) {
  if (isVisible() || force) {
    CreateBrowser();
    m_view->WritePage();
    // Cleared here so that the paint after a show event does not write the page a second time.
    m_writePending = false;
  } else {
    m_writePending = true;
  }
}

void CWebShareDlg::paintEvent(QPaintEvent* event) {
  if (m_writePending) WritePageWhenVisible(true);
  QWidget::paintEvent(event);
}

void CWebShareDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_writePending) WritePageWhenVisible(true);
}
