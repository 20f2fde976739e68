/*
 * Shows one map object's information as rich text in a tool-tip window. Show rebuilds the page
 * from the stored object before it places the window, so SetObject has to come first.
 */
#include "wayfarn/ui/maps/CMapInfoTip.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "utWString.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkProject.h"

CMapInfoTip::CMapInfoTip(QWidget* parent) : QFrame(parent, Qt::ToolTip), m_page(new QTextBrowser(this)) {
  setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_page);
  m_page->setOpenLinks(false);
}

// The type is tested before each static_cast; an object of another type gives an empty page.
QString CMapInfoTip::InfoHtml(vrkObj_C* object) const {
  if (vrkProject_C::IsOfType(object, kVrkPOI)) {
    utWString_C html;
    static_cast<vrkPOI_C*>(object)->BuildInfoHtml(u"", html, nullptr);
    return QString::fromUtf16(html.GetStr());
  }
  if (vrkProject_C::IsOfType(object, kVrkLine)) {
    const char16_t* name = vrkLine::GetName(static_cast<vrkLine_C*>(object));
    // The name is plain text and may be null, so it is escaped to keep an ampersand or angle
    // bracket from being read as HTML.
    return QStringLiteral("<b>%1</b>").arg(QString::fromUtf16(name ? name : u"").toHtmlEscaped());
  }
  return QString();
}

void CMapInfoTip::Show(const QRect& screenRect, const QSize& content, QWidget*) {
  RefreshInfo(true);
  resize(content);
  move(screenRect.bottomRight());
  show();
}

void CMapInfoTip::RefreshInfo(bool) { m_page->setHtml(InfoHtml(m_object)); }
