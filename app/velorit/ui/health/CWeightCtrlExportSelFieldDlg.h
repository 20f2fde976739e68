#pragma once

#include <QDialog>

#include <array>

#include "velorit/CSportDate.h"
#include "velorit/CSportUser.h"

class QCheckBox;
class QDateEdit;

// The health report export: a period and the eight health fields of the active user, written on
// OK as a spreadsheet into the workspace folder. Without an active user, or for a period longer
// than a worksheet holds, OK says so and exports nothing.
class CWeightCtrlExportSelFieldDlg : public QDialog {
 public:
  // Day rows a worksheet holds below the report's head (rows 6 on of 1,048,576).
  static constexpr int32_t kMostDays = 1'048'576 - 5;

  explicit CWeightCtrlExportSelFieldDlg(QWidget* parent = nullptr);

  QDateEdit* FromEdit() const { return m_from; }
  QDateEdit* ToEdit() const { return m_to; }
  QCheckBox* FieldBox(int i) const { return m_fields[i]; }
  CSportDateSpan Period() const;
  // The path of the last report written; empty when none was.
  const utWString_C& WrittenPath() const { return m_written; }

  void OnClickedOk();

 private:
  QDateEdit* m_from;
  QDateEdit* m_to;
  std::array<QCheckBox*, CSportUser::kHealthFields> m_fields{};
  utWString_C m_written;
};
