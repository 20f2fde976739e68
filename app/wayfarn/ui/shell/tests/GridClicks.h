#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include "wayfarn/ui/photos/CPhotoGridModel.h"

// Clicks the grid's row as the user does: press and release on its first cell.
inline void ClickTableRow(QTableView* grid, int row) {
  const QModelIndex cell = grid->model()->index(row, 0);
  grid->scrollTo(cell);
  const QPointF at(grid->visualRect(cell).center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  }
}

// Clicks the grid's row of the object.
inline void ClickRowOf(QTableView* grid, const CPhotoGridModel& model, const void* object) {
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.RowAt(row)->object != object) continue;
    ClickTableRow(grid, row);
    return;
  }
  ADD_FAILURE() << "no row of the object";
}
