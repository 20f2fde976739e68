/*
 * Keeps a day's foods in step in two places: the record, which is changed first, and the rows
 * here, which pair a copy of a food's values with the record entry behind it. The constructor
 * fills the rows and the offered names. Add and Remove change the record, then the rows, then call
 * Refresh, which rebuilds the list that Foods() hands out.
 */
#include "velorit/ui/health/DietRecordFoods.h"

#include "velorit/CFoodRecord.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/health/HealthNumbers.h"
#include "LangText.h"
#include "utList.h"

namespace {

DietFood_S FoodOf(const CFoodRecord& entry) {
  DietFood_S food;
  utWString_C name, quantity;
  entry.GetValues(food.kind, name, quantity, food.calories);
  food.name = LangQString(name);
  food.quantity = LangQString(quantity);
  return food;
}

utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

DietRecordFoods::DietRecordFoods(CSportDateRecord* record, const std::vector<const CFoodRecord*>& catalogue)
    : m_record(record) {
  // Entries must not be null. Equal names are not merged here, so a later Add updates the first
  // match.
  for (const CFoodRecord* entry : catalogue) m_names.push_back(FoodOf(*entry));
  if (record) {
    utList_C<CFoodRecord*> foods;
    record->GetFoods(foods);
    for (utListNode_S* at = foods.GetHeadPosition(); at;) {
      CFoodRecord* entry = utList_C<CFoodRecord*>::GetNext(at);
      m_rows.push_back({FoodOf(*entry), entry});
    }
  }
  Refresh();
}

void DietRecordFoods::Refresh() {
  m_foods.clear();
  for (const Row_S& row : m_rows) m_foods.push_back(row.food);
}

std::optional<size_t> DietRecordFoods::Add(const DietFood_S& food) {
  if (!m_record) return std::nullopt;
  m_rows.push_back({food, m_record->AddFood(food.kind, Wide(food.name), Wide(food.quantity), food.calories)});
  // Only an equal name takes the new values: "Apple" must not give "Apple pie" an apple's calories.
  bool found = false;
  for (DietFood_S& offered : m_names) {
    if (offered.name.compare(food.name, Qt::CaseInsensitive) == 0) {
      offered = food;
      found = true;
      break;
    }
  }
  if (!found) m_names.push_back(food);
  Refresh();
  return m_rows.size() - 1;
}

bool DietRecordFoods::Remove(size_t row) {
  if (!m_record || row >= m_rows.size()) return false;
  // The row holds the pointer RemoveFood needs, so it is erased afterwards; the rows below it move
  // up by one.
  m_record->RemoveFood(m_rows[row].entry);
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
  Refresh();
  return true;
}

double DietRecordFoods::Total() const {
  // With foods present the record's own total is ignored.
  if (m_rows.empty()) return m_record ? m_record->GetIntakeCalories() : 0.0;
  double total = 0;
  for (const Row_S& row : m_rows) total += row.food.calories;
  return total;
}

std::optional<double> DietRecordFoods::CaloriesFor(const DietFood_S& chosen, const QString& quantity) {
  // A food of 250 calories for "2 bowls" gives 3 x (250 / 2) = 375 for "3"; a quantity of "0.5"
  // reads as 0 and gives nothing.
  const int32_t q0 = HealthNumbers::ReadWhole(chosen.quantity);
  if (q0 <= 0 || chosen.calories <= 0) return std::nullopt;
  const int32_t n = HealthNumbers::ReadWhole(quantity);
  if (n <= 0) return std::nullopt;
  return n * (chosen.calories / q0);
}
