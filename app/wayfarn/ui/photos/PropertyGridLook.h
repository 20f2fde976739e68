#pragma once

#include <QHeaderView>
#include <QTableWidget>

// The look of the photo and media property grids: one read-only value column, the captions in
// the fixed row header.
inline void SetPropertyGridLook(QTableWidget& grid) {
  grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.horizontalHeader()->hide();
  grid.horizontalHeader()->setStretchLastSection(true);
  grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 4);
  grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid.setWordWrap(false);
}
