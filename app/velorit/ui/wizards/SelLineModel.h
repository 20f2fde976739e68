#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

#include "HeaderCheck.h"

class duUnits_C;
struct vrkLine_C;

// One row of the import selection grid: the line it carries, its check, its sport type and the
// texts of the date, start time, end time and distance columns.
struct SelLineRow_S {
  vrkLine_C* line = nullptr;
  bool checked = false;
  int32_t sportType = 0;
  std::array<QString, 4> texts;
};

// The texts of a line's row: the local start date and time and the local end time in the
// system's short formats (empty without a time), and the length with one decimal and its unit.
// offsetMinutes turns the logged UTC times into local ones.
std::array<QString, 4> SelLineRowTexts(vrkLine_C* line, int32_t offsetMinutes, const duUnits_C& units);

// The rows of the grid: column 0 a check box (its header too), column 1 the sport type (edited
// by index), then the four texts.
class SelLineModel : public QAbstractTableModel, public HeaderCheck_I {
 public:
  static constexpr int kColumnCount = 6;

  explicit SelLineModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetRows(std::vector<SelLineRow_S> rows, bool headerChecked);
  const std::vector<SelLineRow_S>& Rows() const { return m_rows; }
  bool HeaderChecked() const override { return m_headerChecked; }
  void SetHeaderChecked(bool checked) override;
  void SetSportNames(const QStringList& names) { m_sportNames = names; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<SelLineRow_S> m_rows;
  QStringList m_sportNames;
  bool m_headerChecked = false;
};
