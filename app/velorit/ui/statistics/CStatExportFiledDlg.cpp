/*
 * Lets the user choose report columns and then runs the export itself. One index links the pieces:
 * entry k of kStatExportColumns labels box k, and box k becomes flag k of the set that OnOK passes
 * to the table.
 */
#include "velorit/ui/statistics/CStatExportFiledDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "velorit/ui/statistics/CSportStatTableWnd.h"
#include "LangText.h"
#include "velorit/VeloritStrings.h"

CStatExportFiledDlg::CStatExportFiledDlg(CSportStatTableWnd* table, QWidget* parent)
    : QDialog(parent), m_table(table) {
  setWindowTitle(LangText(IDS_EXPORT_REPORT));
  auto* group = new QGroupBox(LangText(IDS_SELECT_FIELDS_TO_EXPORT), this);
  auto* grid = new QGridLayout(group);
  for (int k = 0; k < kStatExportColumnCount; ++k) {
    m_boxes[static_cast<size_t>(k)] = new QCheckBox(QString::fromUtf16(kStatExportColumns[static_cast<size_t>(k)].header), group);
    m_boxes[static_cast<size_t>(k)]->setChecked(true);
    // Fills downwards, four boxes to a column: box 5 lands in row 1, column 1.
    grid->addWidget(m_boxes[static_cast<size_t>(k)], k % 4, k / 4);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CStatExportFiledDlg::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
}

StatExportFlags CStatExportFiledDlg::Flags() const {
  StatExportFlags flags{};
  for (size_t k = 0; k < flags.size(); ++k) flags[k] = m_boxes[k]->isChecked();
  return flags;
}

void CStatExportFiledDlg::OnOK() {
  // The table shows its own error when the export fails, so the dialog closes either way.
  if (m_table) m_table->ExportToExcel(Flags());
  accept();
}
