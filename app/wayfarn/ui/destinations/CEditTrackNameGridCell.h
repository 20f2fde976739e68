#pragma once

#include "wayfarn/ui/destinations/CButtonGridCell.h"

// The track name cell: its button renames the track.
class CEditTrackNameGridCell : public CButtonGridCell {
 public:
  using CButtonGridCell::CButtonGridCell;

 protected:
  bool HasButton(const QModelIndex&) const override { return true; }
};
