#pragma once

#include "wayfarn/ui/destinations/CButtonGridCell.h"

// The colour cell: the track's colour, and a button that picks another.
class CColorGridCell : public CButtonGridCell {
 public:
  using CButtonGridCell::CButtonGridCell;

 protected:
  bool HasButton(const QModelIndex&) const override { return true; }
};
