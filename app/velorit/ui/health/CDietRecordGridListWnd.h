#pragma once

#include <QTableWidget>

#include <vector>

#include "velorit/ui/health/DietRecordFoods.h"

// The diet table's grid: one row per food with its meal, name, quantity and calories.
class CDietRecordGridListWnd : public QTableWidget {
 public:
  explicit CDietRecordGridListWnd(QWidget* parent = nullptr);

  void FillFoods(const std::vector<DietFood_S>& foods);
  // The focused row, or -1 for none.
  int GetFocusedRow() const;
  void FocusRow(int row);
};

// The meal's name (strings 563, 564, 565, 269), empty for a kind outside 0..3.
QString MealName(int32_t kind);
