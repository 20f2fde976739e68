#pragma once

#include <QDialog>
#include <array>

#include "LogFieldSelection.h"

class QCheckBox;

// The fields written by the raw data manager's CSV export; OK copies the ticks into the caller's
// selection (the milliseconds stay as they are), Cancel leaves it.
class CSelRawDataFiledDlg : public QDialog {
  Q_OBJECT

 public:
  CSelRawDataFiledDlg(LogFieldSelection& selection, QWidget* parent = nullptr);

  void accept() override;
  // The box of a flag; null for the milliseconds, which have none.
  QCheckBox* Box(int flag) const { return m_boxes[static_cast<size_t>(flag)]; }

 private:
  void FollowSid();

  LogFieldSelection& m_selection;
  std::array<QCheckBox*, LogFieldSelection::kFlagCount> m_boxes{};
};
