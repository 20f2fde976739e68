/*
 * Lays out the zoom buttons, the elevation chart and its scroll bar, and hands the controls over
 * to the chart. What remains here is the buttons' text, set once at the end of construction and
 * again whenever the message hub reports a change of language.
 */
#include "carvello/ui/widgets/CGraphDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "carvello/ui/widgets/CPlannerGraphWnd.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"

CGraphDlg::CGraphDlg(QWidget* parent)
    : QWidget(parent),
      m_chart(new CPlannerGraphWnd(this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this)),
      m_zoomIn(new QPushButton(this)),
      m_zoomOut(new QPushButton(this)) {
  setObjectName(QStringLiteral("133"));
  m_chart->setObjectName(QStringLiteral("1000"));
  m_scrollBar->setObjectName(QStringLiteral("1350"));
  m_zoomIn->setObjectName(QStringLiteral("1273"));
  m_zoomOut->setObjectName(QStringLiteral("1351"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_zoomIn);
  buttons->addWidget(m_zoomOut);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(buttons);
  layout->addWidget(m_chart, 1);
  layout->addWidget(m_scrollBar);
  m_chart->SetControls(m_scrollBar, m_zoomIn, m_zoomOut, nullptr);
  // The hub keeps a plain pointer to this object, so the destructor has to unregister the same id
  // before the widget is gone.
  m_listenerId = GetPrjMsgHub().Register(&CGraphDlg::OnHubMessage, this);
  SetTexts();
}

CGraphDlg::~CGraphDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

void CGraphDlg::SetTexts() {
  m_zoomIn->setText(LangText(IDS_ZOOM_IN));
  m_zoomOut->setText(LangText(IDS_ZOOM_OUT));
}

// Static because the hub takes a plain function; the object comes back through user. Codes other
// than the language change are ignored.
int32_t CGraphDlg::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kHubLanguageChanged) static_cast<CGraphDlg*>(user)->SetTexts();
  return 0;
}
