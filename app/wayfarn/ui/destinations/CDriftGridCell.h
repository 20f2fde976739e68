#pragma once

#include "wayfarn/ui/destinations/CButtonGridCell.h"
#include "wayfarn/ui/destinations/TrackListModel.h"

// The drift cell: its button, shown only while drift points are found, removes them.
class CDriftGridCell : public CButtonGridCell {
 public:
  using CButtonGridCell::CButtonGridCell;

 protected:
  bool HasButton(const QModelIndex& index) const override {
    const auto* model = qobject_cast<const TrackListModel*>(index.model());
    const TrackRow_S* row = model ? model->Row(index.row()) : nullptr;
    return row && row->drift == kDriftFound;
  }
};
