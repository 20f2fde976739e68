#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CFoodRecord;
class CSportDateRecord;

// One food as the diet table shows it.
struct DietFood_S {
  int32_t kind = 0;  // meal: 0 breakfast, 1 lunch, 2 dinner, 3 other
  QString name;
  QString quantity;
  double calories = 0;
  friend bool operator==(const DietFood_S&, const DietFood_S&) = default;
};

// The diet table's view of one day: the day's foods, changed in the record at once by Add and
// Remove, and the food names offered with the values of their latest entry (copies, so a removed
// entry leaves nothing dangling).
class DietRecordFoods {
 public:
  // The record's foods and the catalogue's names; the record may be null.
  DietRecordFoods(CSportDateRecord* record, const std::vector<const CFoodRecord*>& catalogue);

  const std::vector<DietFood_S>& Foods() const { return m_foods; }
  const std::vector<DietFood_S>& Names() const { return m_names; }
  // Adds a food to the record; the offered name equal to its name (any letter case) takes its
  // values, or the name is appended. Returns the food's row; nothing without a record.
  std::optional<size_t> Add(const DietFood_S& food);
  // Removes the food of a row from the record; false for no such row.
  bool Remove(size_t row);
  // The foods' sum, or the record's intake calories when there are none.
  double Total() const;
  // Calories for a quantity typed after choosing an offered food: n x c0 / q0 by the leading whole
  // numbers; none when either is not above 0 or the food has no calories.
  static std::optional<double> CaloriesFor(const DietFood_S& chosen, const QString& quantity);

 private:
  struct Row_S {
    DietFood_S food;
    CFoodRecord* entry = nullptr;
  };
  void Refresh();

  CSportDateRecord* m_record;
  std::vector<Row_S> m_rows;
  std::vector<DietFood_S> m_foods;
  std::vector<DietFood_S> m_names;
};
