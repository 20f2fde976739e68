/*
 * Shows a tick box for each output field, in titled groups, and edits the caller's selection
 * through a reference. The constructor builds the boxes from kGroups and stores them in m_boxes by
 * flag number, which is how FollowSid and accept find them again. The selection is written in
 * accept alone, so it must outlive the dialog.
 */
#include "wayfarn/ui/logger/CSelRawDataFiledDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr int kSid = 14;
constexpr int kSatelliteDetails[] = {15, 16, 17};

// The groups of the dialog and the flags with their box texts.
struct Group {
  const char* title;
  std::initializer_list<std::pair<int, const char*>> boxes;
};

// The first number of each pair indexes both LogFieldSelection::flags and m_boxes. Flag 1 is left
// out on purpose of the milliseconds rule, so its m_boxes entry stays null.
const Group kGroups[] = {
    {"UTC", {{0, "Date Time"}}},
    {"Fixed Mode", {{2, "Valid"}}},
    {"Navigation", {{3, "Latitude"}, {4, "Longitude"}, {5, "Height"}, {6, "Speed"}, {7, "Heading"}}},
    {"Differential Data", {{8, "DSTA"}, {9, "DAGE"}}},
    {"DOP", {{10, "PDOP"}, {11, "HDOP"}, {12, "VDOP"}}},
    {"Statellite Information", {{13, "NSAT"}, {14, "SID"}, {15, "Elevation"}, {16, "Azimuth"}, {17, "SNR"}}},
    {"Record Reason", {{18, "RCR"}}},
    {"Other", {{19, "Distance"}}},
};

}  // namespace

CSelRawDataFiledDlg::CSelRawDataFiledDlg(LogFieldSelection& selection, QWidget* parent)
    : QDialog(parent), m_selection(selection) {
  setWindowTitle(LangText(IDS_SELECT_OUTPUT_FIELDS));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int at = 0;
  for (const Group& group : kGroups) {
    auto* box = new QGroupBox(QString::fromLatin1(group.title), this);
    auto* inner = new QVBoxLayout(box);
    for (const auto& [flag, text] : group.boxes) {
      auto* check = new QCheckBox(QString::fromLatin1(text), box);
      check->setChecked(selection.flags[flag] != 0);
      inner->addWidget(check);
      m_boxes[static_cast<size_t>(flag)] = check;
    }
    inner->addStretch(1);
    // Two groups to a row: the third one (at = 2) lands in row 1, column 0.
    grid->addWidget(box, at / 2, at % 2);
    ++at;
  }
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSelRawDataFiledDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected once the boxes exist; the direct call then sets the state for the ticks loaded
  // above.
  connect(Box(kSid), &QCheckBox::toggled, this, &CSelRawDataFiledDlg::FollowSid);
  FollowSid();
}

// Only enables or disables: a greyed box keeps its tick, and accept still stores it.
void CSelRawDataFiledDlg::FollowSid() {
  for (const int flag : kSatelliteDetails) Box(flag)->setEnabled(Box(kSid)->isChecked());
}

void CSelRawDataFiledDlg::accept() {
  for (size_t flag = 0; flag < m_boxes.size(); ++flag) {
    if (m_boxes[flag] != nullptr) m_selection.flags[flag] = m_boxes[flag]->isChecked() ? 1 : 0;
  }
  QDialog::accept();
}
