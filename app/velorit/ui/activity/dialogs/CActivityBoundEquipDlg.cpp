/*
 * Lists equipment of the active user for one activity and writes the ticked items back on OK. The
 * radio buttons decide which sport type FillGrid asks for, while the ticks come from the
 * activity's stored binding. Ticks not yet confirmed live in the grid only, so a change of view
 * starts again from the stored binding. accept() replaces the binding, broadcasts the change,
 * stores it and closes the dialog, in that order.
 */
#include "velorit/ui/activity/dialogs/CActivityBoundEquipDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "velorit/ActivityDialogStrings.h"
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/StatisticsStrings.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"
#include "vrkObj.h"
#include "velorit/VeloritStrings.h"

namespace {

// Passed to GetEquipments() in place of a sport type while the view of all types is chosen.
constexpr int kAllTypes = 9;

template <typename T>
std::vector<T*> ToVector(utList_C<T*>& list) {
  std::vector<T*> items;
  // GetNext() returns the item at pos and moves pos on, so the loop header has no step of its own;
  // an empty list gives an empty vector.
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) items.push_back(utList_C<T*>::GetNext(pos));
  return items;
}

std::vector<CSportEquipment*> BoundItems(const CSportTrack& track) {
  utList_C<CSportEquipment*> list;
  track.GetEquipment(list);
  return ToVector(list);
}

}  // namespace

CActivityBoundEquipDlg::CActivityBoundEquipDlg(CSportTrack* track, QWidget* parent)
    : QDialog(parent),
      m_track(track),
      m_viewGroup(new QGroupBox(this)),
      m_trackType(new QRadioButton(m_viewGroup)),
      m_allTypes(new QRadioButton(m_viewGroup)),
      m_grid(new CEquipCheckGridListWnd(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(LangText(IDS_BOUND_EQUIPMENT));
  setSizeGripEnabled(false);
  resize(560, 420);
  auto* view = new QHBoxLayout(m_viewGroup);
  view->addWidget(m_trackType);
  view->addWidget(m_allTypes);
  view->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_viewGroup);
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_buttons);

  m_viewGroup->setTitle(LangText(IDS_VIEW_OPTIONS));
  m_allTypes->setText(LangText(IDS_ALL_TYPES));
  m_allTypes->setChecked(true);
  if (m_track) m_trackType->setText(LangQString(SportTypeDisplayName(m_track->GetSportType())));
  m_buttons->button(QDialogButtonBox::Ok)->setText(LangText(IDS_OK));
  m_buttons->button(QDialogButtonBox::Cancel)->setText(LangText(IDS_CANCEL));
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // clicked, unlike toggled, is not emitted by setChecked(). The slots can therefore set their own
  // button without being called again, and the default chosen above needs the explicit FillGrid()
  // below.
  connect(m_trackType, &QRadioButton::clicked, this, &CActivityBoundEquipDlg::OnTrackType);
  connect(m_allTypes, &QRadioButton::clicked, this, &CActivityBoundEquipDlg::OnAllTypes);
  FillGrid();
}

void CActivityBoundEquipDlg::FillGrid() {
  if (!m_track) return;
  const int32_t sportType = m_trackType->isChecked() ? m_track->GetSportType() : kAllTypes;
  std::vector<CSportEquipment*> items;
  // Without an active user items stays empty, and the grid is filled with no rows to tick.
  if (const CSportUser* user = CSportDB::Instance().GetActiveUser()) {
    utList_C<CSportEquipment*> list;
    user->GetEquipments(list, sportType);
    items = ToVector(list);
  }
  m_grid->Fill(items, BoundItems(*m_track), false);
}

void CActivityBoundEquipDlg::OnTrackType() {
  // After a click the button is checked already; setting it here gives a direct call the same
  // view, since FillGrid() reads the button.
  m_trackType->setChecked(true);
  FillGrid();
}

void CActivityBoundEquipDlg::OnAllTypes() {
  m_allTypes->setChecked(true);
  FillGrid();
}

void CActivityBoundEquipDlg::accept() {
  if (!m_track) return;
  // The binding is replaced before the broadcast, so a view that reloads on the message reads the
  // new one.
  m_track->SetEquipment(m_grid->Checked());
  SportDataChange_S change;
  // Receivers find the activity through its line: CActivitySummaryDlg turns the object back into a
  // track with CSportTrack::FromLine().
  change.object = m_track->GetLine();
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  StoreConfirmedEdit(this);
  // The base call hides the dialog and ends exec(), so it comes after the storing.
  QDialog::accept();
}
