/*
 * Runs a modal choice of session files, driven by the category in the combo box. exec turns the
 * initial category code into a combo position, and OnCategory points the grid at the matching
 * folder and refills it. OnOk appends the ticked paths to the caller's array. Root, initial
 * category and output have to be set before exec for them to count from the start.
 */
#include "wayfarn/ui/logger/CV9kReadLog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "wayfarn/ui/logger/CGridBinFileList.h"
#include "LangText.h"
#include "wayfarn/V9kDrive.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// The combo positions 1-3 and their folders.
constexpr V9kDrive::Category kCategories[] = {V9kDrive::kCircuit, V9kDrive::kDrag, V9kDrive::kGpsLog};

}  // namespace

CV9kReadLog::CV9kReadLog(QWidget* parent)
    : QDialog(parent), m_categories(new QComboBox(this)), m_grid(new CGridBinFileList(this)), m_ok(new QPushButton(this)) {
  setWindowTitle(LangText(IDS_SELECT_LOG_FILES));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(LangText(IDS_RACING_TYPE), this));
  top->addWidget(m_categories, 1);
  layout->addLayout(top);
  layout->addWidget(m_grid, 1);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(LangText(IDS_CANCEL), this);
  m_ok->setText(LangText(IDS_OK));
  m_ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  for (const uint32_t id : {IDS_CHOOSE_RACING_TYPE, IDS_CIRCUIT_RACING, IDS_DRAG_RACING, IDS_RALLY_RACING})
    m_categories->addItem(LangText(id));
  m_grid->SetListedPaths(&m_listed);
  connect(m_ok, &QPushButton::clicked, this, &CV9kReadLog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(484, 412);
}

int CV9kReadLog::exec() {
  int position = 0;
  // Codes 0 to 3 share position 1, 4 gives 2 and 5 gives 3; any other code stays at 0.
  if (m_initialCategory >= 0 && m_initialCategory <= 3) position = 1;
  if (m_initialCategory == 4) position = 2;
  if (m_initialCategory == 5) position = 3;
  // On a repeated exec the combo is already connected, so blocking keeps the folder from being
  // listed twice.
  m_categories->blockSignals(true);
  m_categories->setCurrentIndex(position);
  m_categories->blockSignals(false);
  OnCategory(position);
  // The first entry only asks for a choice; OK stays usable until the user picks it again.
  m_ok->setEnabled(true);
  // UniqueConnection keeps a repeated exec from adding a second call per change.
  connect(m_categories, &QComboBox::currentIndexChanged, this, &CV9kReadLog::OnCategory, Qt::UniqueConnection);
  return QDialog::exec();
}

void CV9kReadLog::OnCategory(int position) {
  m_ok->setEnabled(position > 0);
  // Position 0 has no category and clears the folder; position 2 takes kCategories[1], the drag
  // folder.
  m_grid->SetFolder(position > 0 ? V9kDrive::CategoryFolder(m_sessionRoot, kCategories[position - 1]) : utWString_C());
  m_grid->Refill();
}

// Adds to the output without clearing it; with no output set the dialog just accepts.
void CV9kReadLog::OnOk() {
  if (m_output != nullptr) {
    for (const utWString_C& path : m_grid->TickedPaths()) m_output->push_back(path);
  }
  accept();
}
