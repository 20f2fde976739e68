#pragma once

#include <QGroupBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

// The titles of the window's visible group boxes whose title runs into one of the box's own
// visible controls.
inline QStringList OverlappedGroupTitles(QWidget& window) {
  QStringList overlapped;
  for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
    if (!box->isVisible() || box->title().isEmpty()) continue;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible() && child->geometry().intersects(title)) {
        overlapped << box->title();
        break;
      }
    }
  }
  return overlapped;
}
