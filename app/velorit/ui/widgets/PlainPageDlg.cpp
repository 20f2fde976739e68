/*
 * Fills the whole widget white, which the opaque paint attribute leaves to paintEvent.
 */
#include "velorit/ui/widgets/PlainPageDlg.h"

#include <QPainter>

PlainPageDlg::PlainPageDlg(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlainPageDlg::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
