#pragma once

#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

#include "velorit/ui/equipment/EquipGridModel.h"
#include "velorit/EquipmentTexts.h"
#include "WaitCursor.h"

// The report grid of the equipment windows over an EquipGridModel: whole rows, one focused row at
// a time, no editing. A release of the mouse button or of a key on a row, and a double click,
// call the window's handlers with the focused row's record.
class EquipGridView : public QTableView {
 public:
  struct Column_S {
    uint32_t headerId;  // 0: no header text
    int width;
  };
  EquipGridView(std::vector<Column_S> columns, int checkColumn, QWidget* parent);

  using RowHandler = std::function<void(void* object)>;
  void SetReleaseHandler(RowHandler handler) { m_released = std::move(handler); }
  void SetDoubleClickHandler(RowHandler handler) { m_doubleClicked = std::move(handler); }

  EquipGridModel* GridModel() const { return m_model; }
  // The rows from scratch, at the columns' widths; nothing is focused.
  void SetRows(std::vector<EquipGridRow_S> rows);
  void ClearGrid() { SetRows({}); }
  // The rows of the records in list order, each made by makeRow(record, units) with the distance
  // unit of the settings, under the wait cursor.
  template <class Record, class MakeRow>
  void FillFrom(const std::vector<Record*>& records, MakeRow makeRow) {
    WaitCursor wait;
    const duUnits_C& units = SettingsDistanceUnits();
    std::vector<EquipGridRow_S> rows;
    rows.reserve(records.size());
    for (Record* record : records) rows.push_back(makeRow(*record, units));
    SetRows(std::move(rows));
  }
  // The record of the focused row, null when no row has the focus.
  void* FocusedObject() const;
  // Focuses the row of a non-null record that the grid shows.
  void FocusObject(const void* object);
  void UpdateHeaderTexts() { m_model->ReloadHeaders(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Notify(const RowHandler& handler);

  std::vector<Column_S> m_columns;
  EquipGridModel* m_model;
  RowHandler m_released;
  RowHandler m_doubleClicked;
};
