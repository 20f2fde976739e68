/*
 * Shows a list of foods as a read-only table and turns meal numbers into names. FillFoods rebuilds
 * the table from the list, so a row number is also the food's index in that list. GetFocusedRow
 * and FocusRow use the same numbers, which lets a caller go from the focused row straight to its
 * food.
 */
#include "velorit/ui/health/CDietRecordGridListWnd.h"

#include <QHeaderView>

#include "velorit/ui/health/HealthNumbers.h"
#include "velorit/HealthStrings.h"
#include "LangText.h"
#include "velorit/SummaryPageStrings.h"

QString MealName(int32_t kind) {
  static constexpr uint32_t kMeals[4] = {IDS_BREAKFAST, IDS_LUNCH, IDS_DINNER, IDS_SPORT_OTHER};
  return kind >= 0 && kind < 4 ? LangText(kMeals[kind]) : QString();
}

CDietRecordGridListWnd::CDietRecordGridListWnd(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
}

void CDietRecordGridListWnd::FillFoods(const std::vector<DietFood_S>& foods) {
  // This drops cells and headers but keeps the row count, so the headers are set again and
  // setRowCount trims the rest: after five foods, a list of three loses two rows.
  clear();
  setColumnCount(4);
  setHorizontalHeaderLabels(
      {LangText(IDS_FOOD_TYPE), LangText(IDS_FOOD_NAME), LangText(IDS_FOOD_QUANTITY), LangText(IDS_CALORIES)});
  const int widths[4] = {120, 150, 120, 100};
  for (int c = 0; c < 4; ++c) setColumnWidth(c, widths[c]);
  setRowCount(static_cast<int>(foods.size()));
  for (int r = 0; r < rowCount(); ++r) {
    const DietFood_S& food = foods[static_cast<size_t>(r)];
    const QString cells[4] = {MealName(food.kind), food.name, food.quantity, HealthNumbers::OneDecimal(food.calories)};
    for (int c = 0; c < 4; ++c) setItem(r, c, new QTableWidgetItem(cells[c]));
  }
}

int CDietRecordGridListWnd::GetFocusedRow() const {
  const int row = currentRow();
  return row >= 0 && row < rowCount() ? row : -1;
}

void CDietRecordGridListWnd::FocusRow(int row) {
  // A row of -1 is a valid way to ask for no focus change.
  if (row < 0 || row >= rowCount()) return;
  setCurrentCell(row, 0);
  setFocus();
}
