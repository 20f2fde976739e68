/*
 * Lets the user choose where imported tracks go, and turns that choice into an open trip before
 * the wizard moves on. The chosen mode lives in m_mode; clicks reach it through SetMode, and
 * ShowMode copies it back into the radio buttons and the fields that depend on it. Next runs
 * PrepareTrip and then the wizard's track read, and either of them can keep the page current by
 * returning false. The trip file mode leaves this path early and ends the wizard instead.
 */
#include "wayfarn/ui/trip/CImportWizardSelTrip.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "wayfarn/ui/trip/CImportWizard.h"
#include "LangText.h"
#include "wayfarn/TravelDocument_V.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "utStrPairList.h"

namespace {

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }
// The text passes through a null-terminated pointer, so it ends at the first null character, while
// Q goes by the stored length.
utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

}  // namespace

CImportWizardSelTrip::CImportWizardSelTrip(CImportWizard* wizard)
    : m_wizard(wizard),
      m_newTrip(new QRadioButton(LangText(IDS_IMPORT_NEW_TRIP), this)),
      m_nameLabel(new QLabel(LangText(IDS_NEW_TRIP_NAME), this)),
      m_name(new QLineEdit(this)),
      m_existingTrip(new QRadioButton(LangText(IDS_IMPORT_EXISTING_TRIP), this)),
      m_trips(new QComboBox(this)),
      m_tripFile(new QRadioButton(LangText(IDS_IMPORT_TRIP_FILE), this)) {
  setTitle(LangText(IDS_SELECT_TRIP));
  // The button ids are the Mode values, so the id that idClicked delivers can go straight into
  // SetMode.
  auto* group = new QButtonGroup(this);
  group->addButton(m_newTrip, kNewTrip);
  group->addButton(m_existingTrip, kExistingTrip);
  group->addButton(m_tripFile, kTripFile);
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_newTrip, 0, 0, 1, 3);
  layout->addWidget(m_nameLabel, 1, 1);
  layout->addWidget(m_name, 1, 2);
  layout->addWidget(m_existingTrip, 2, 0, 1, 3);
  layout->addWidget(m_trips, 3, 1, 1, 2);
  layout->addWidget(m_tripFile, 4, 0, 1, 3);
  layout->setColumnMinimumWidth(0, 16);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(5, 1);
  // idClicked comes from the user's clicks and not from setChecked, so ShowMode can set the radio
  // buttons without coming back here.
  connect(group, &QButtonGroup::idClicked, this, [this](int mode) {
    SetMode(mode);
    if (mode == kNewTrip) m_name->setFocus();
  });
  FillTrips();
}

QRadioButton* CImportWizardSelTrip::Radio(int mode) const {
  return mode == kNewTrip ? m_newTrip : (mode == kExistingTrip ? m_existingTrip : m_tripFile);
}

// Refilling drops whatever the user had picked in the list and starts again from the active trip.
// If no entry matches, findText gives -1 and the list shows no choice.
void CImportWizardSelTrip::FillTrips() {
  m_trips->clear();
  utStrPairList_C trips;
  TripMgr& workspace = TripMgr::Instance();
  workspace.ListProjects(trips);
  for (int32_t i = 0; i < trips.GetCount(); ++i) m_trips->addItem(Q(trips.GetName(i)));
  const QString active = Q(workspace.GetProjectName());
  m_trips->setCurrentIndex(m_trips->findText(active, Qt::MatchStartsWith | Qt::MatchCaseSensitive));
  const bool none = m_trips->count() == 0;
  // With no stored trips the existing trip mode has nothing to offer, so the page falls back to a
  // new trip, whatever mode was set before. A later fill that does find trips enables the radio
  // button again but leaves the mode alone.
  if (none) m_mode = kNewTrip;
  m_existingTrip->setEnabled(!none);
  ShowMode();
}

void CImportWizardSelTrip::SetMode(int mode) {
  m_mode = mode;
  ShowMode();
}

void CImportWizardSelTrip::ShowMode() {
  Radio(m_mode)->setChecked(true);
  const bool named = m_mode == kNewTrip;
  m_nameLabel->setEnabled(named);
  m_name->setEnabled(named);
  // This reads the radio button's enabled state, so FillTrips has to set that state before it
  // calls ShowMode. With no stored trips the list stays greyed even after a click on the trip file
  // mode.
  m_trips->setEnabled(!named && m_existingTrip->isEnabled());
}

void CImportWizardSelTrip::OnSetActive() {
  // The trips as they are now: an earlier Next may have made one.
  FillTrips();
  // Back is not among the flags, so it is greyed here.
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CImportWizardSelTrip::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

bool CImportWizardSelTrip::PrepareTrip() {
  if (m_mode == kNewTrip) {
    const QString name = m_name->text();
    if (name.isEmpty()) {
      m_name->setFocus();
      return false;
    }
    // Unsaved changes of the open trip are dealt with before NewProject replaces it; if this
    // returns false, nothing has been changed yet.
    if (!m_wizard->SaveIfModified()) return false;
    // The active name has to be read before NewProject, because afterwards it is the new trip's.
    // With "Alps" open and "Rome" created, the wizard is told "Rome" and then "Alps".
    const utWString_C before = TripMgr::Instance().GetProjectName();
    // A refused name is shown by the document; the user may type another.
    if (prjCmdObj_C::Instance().NewProject(W(name))->status != 1) {
      m_name->setFocus();
      return false;
    }
    m_wizard->NoteNewTrip(TripMgr::Instance().GetProjectName(), before);
    return true;
  }
  // An index of -1 means nothing is chosen and gives an empty name.
  const QString name = m_trips->currentIndex() >= 0 ? m_trips->currentText() : QString();
  TravelDocument_V* document = GetTravelDocument();
  // A trip that is already active is not opened a second time, and Next goes straight on to the
  // read.
  if (document == nullptr || name == Q(TripMgr::Instance().GetProjectName())) return true;
  WaitCursor wait;
  // A trip that does not open is reported by the document; the page stays for another choice.
  return document->OpenProject(W(name));
}

bool CImportWizardSelTrip::OnWizardNext() {
  if (m_mode == kTripFile) {
    m_wizard->OpenTripFile();
    m_wizard->EndWizard(true);
    // The wizard has already ended, so false stops PressNext from turning the page.
    return false;
  }
  if (!PrepareTrip()) return false;
  // The trip just made is an existing one now, should the page be shown again.
  if (m_mode == kNewTrip) {
    // The read below can still fail and keep the page current. Switching to the existing trip mode
    // makes a second Next continue with the trip just created rather than create it again. The
    // refill also puts the new trip in the list and enables its radio button if there were no
    // trips before.
    FillTrips();
    SetMode(kExistingTrip);
  }
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
  return m_wizard->ReadTracks();
}
