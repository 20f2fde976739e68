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

// The diet table's changes to one day, kept apart from the record until Apply: the day's foods
// with the added and deleted ones, and the food names offered with the values of their latest
// entry (copies, so a removed entry leaves nothing dangling).
class DietRecordDraft {
 public:
  // The record's foods and the catalogue's names; the record may be null.
  DietRecordDraft(const CSportDateRecord* record, const std::vector<const CFoodRecord*>& catalogue);

  const std::vector<DietFood_S>& Foods() const { return m_foods; }
  const std::vector<DietFood_S>& Names() const { return m_names; }
  // Appends a food; the offered name equal to its name (any letter case) takes its values, or the
  // name is appended. Returns the food's row.
  size_t Add(const DietFood_S& food);
  // Deletes the food of a row; false for no such row.
  bool Remove(size_t row);
  // The foods' sum, or the record's intake calories when there are none.
  double Total() const;
  // Calories for a quantity typed after choosing an offered food: n x c0 / q0 by the leading whole
  // numbers; none when either is not above 0 or the food has no calories.
  static std::optional<double> CaloriesFor(const DietFood_S& chosen, const QString& quantity);
  // Writes the deletions, the additions (in order) and the intake calories into the record.
  void Apply(CSportDateRecord& record, double intake) const;

 private:
  struct Row_S {
    DietFood_S food;
    CFoodRecord* entry = nullptr;  // the record's entry, null for an added food
  };
  void Refresh();

  double m_intake = 0;
  std::vector<Row_S> m_rows;
  std::vector<CFoodRecord*> m_removed;
  std::vector<DietFood_S> m_foods;
  std::vector<DietFood_S> m_names;
};
