/*
 * Shows a centred grey caption on white as a label that is a child of the view; the text is looked
 * up again from the caption id at each language change.
 */
#include "velorit/ui/frame/PlaceholderPage.h"

#include <QLabel>

#include "LangText.h"

PlaceholderPage::PlaceholderPage(uint32_t captionId, QWidget* view)
    : m_captionId(captionId), m_window(new QLabel(view)) {
  m_window->setObjectName(QStringLiteral("PlaceholderPage"));
  m_window->setAlignment(Qt::AlignCenter);
  m_window->setAutoFillBackground(true);
  m_window->setStyleSheet(QStringLiteral("background: white; color: #808080; font-size: 20pt;"));
  ReloadLanguage();
}

QWidget* PlaceholderPage::MainWindow() { return m_window; }

void PlaceholderPage::ReloadLanguage() { m_window->setText(LangText(m_captionId)); }
