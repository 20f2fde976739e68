#pragma once

#include <QTableView>

#include <cstdint>

#include "velorit/CSportDate.h"
#include "velorit/SportStatTable.h"
#include "utMsgHub.h"

class StatTableModel;

// The "Table View" of the statistics work area: one row per day, week or month of the span that
// holds an activity of the sport type, or one per activity, with the statistics of its tracks.
// Refilled for a new period and when the sport data or the units change; before the first period
// it shows nothing and ignores the hub. Listens on the application hub from construction to
// destruction.
class CSportStatTableWnd : public QTableView {
 public:
  explicit CSportStatTableWnd(QWidget* parent = nullptr);
  ~CSportStatTableWnd() override;

  void SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t sportType);
  // The same with the periods already collected for that span, unit and sport type.
  void SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t sportType, const StatPeriods_S& periods);
  // Rebuilds headers and rows; nothing before the first period.
  void Fill();
  // Empties the grid of rows and columns.
  void Clear();
  // Writes "Date" and the flagged columns of every row with tracks into a new sheet in the
  // workspace folder and opens it; false after the error was shown. The written path is handed
  // back.
  bool ExportToExcel(const StatExportFlags& flags, utWString_C* writtenPath = nullptr);

  StatTableModel* GetModel() const { return m_model; }
  int32_t GetListenerId() const { return m_listenerId; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void Show(const StatPeriods_S& periods);

  StatTableModel* m_model;
  CSportDateSpan m_span;
  int32_t m_timeUnit = 0;
  int32_t m_sportType = 9;
  bool m_periodSet = false;
  int32_t m_listenerId = 0;
};
