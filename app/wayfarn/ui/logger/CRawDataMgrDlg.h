#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "LogRecord.h"
#include "utWString.h"

class CSimpleGridWnd;
class QPushButton;

// The raw data manager: every record of one of the trip's stored logs in a grid, saved as a CSV
// file with the fields the user picks. Modeless, one window per use, freed when it closes.
class CRawDataMgrDlg : public QDialog {
  Q_OBJECT

 public:
  // Where the CSV goes; empty for a cancelled choice (the file dialog by default).
  using SavePathChooser_F = std::function<utWString_C(QWidget* parent)>;

  explicit CRawDataMgrDlg(QWidget* parent = nullptr);

  // Offers the trip's logs, reads the chosen one into the grid; false (window hidden) when the
  // choice was cancelled, there was nothing to choose or the file cannot be read.
  bool OpenLogFile();
  // Opens the given log; false after the message when it cannot be read.
  bool OpenPath(const utWString_C& path);
  // Asks for the fields and the file, then writes the CSV.
  void OnSave();
  void SetSavePathChooser(SavePathChooser_F chooser) { m_chooser = std::move(chooser); }

  CSimpleGridWnd* Grid() const { return m_grid; }
  const LogRecordList& Records() const { return m_records; }

 private:
  LogRecordList m_records;
  CSimpleGridWnd* m_grid;
  SavePathChooser_F m_chooser;
};
