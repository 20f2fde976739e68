#include "CPNHyperLinkButton.h"

CPNHyperLinkButton::CPNHyperLinkButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral(
      "QPushButton { color: rgb(0, 0, 255); background: rgb(255, 255, 255); border: none; text-align: left;"
      " padding: 2px 4px; }"
      "QPushButton:hover { text-decoration: underline; }"));
}
