#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include "CPhotoGridModel.h"

// Clicks the grid's row of the object as the user does: press and release on its first cell.
inline void ClickRowOf(QTableView* grid, const CPhotoGridModel& model, const void* object) {
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.RowAt(row)->object != object) continue;
    grid->scrollTo(model.index(row, 0));
    const QPointF at(grid->visualRect(model.index(row, 0)).center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &event);
    }
    return;
  }
  ADD_FAILURE() << "no row of the object";
}
