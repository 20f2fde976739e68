/*
 * Offers the tracks for ticking and, when a tick is required, keeps Next in step with the grid.
 * Grid changes and page activation both lead to UpdateNext, which alters just the Next flag and
 * leaves the page's other buttons alone.
 */
#include "wayfarn/ui/trip/CWizardSelTrack.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CWizardSelTrack::CWizardSelTrack(uint32_t labelId, QWidget* parent)
    : CTripWizardPage(parent),
      m_label(new QLabel(LangText(labelId), this)),
      m_grid(new CWizardSelTrackGridListWnd(this)),
      m_drift(new QCheckBox(LangText(IDS_REMOVE_DRIFT_POINTS), this)),
      m_wayPoints(new QCheckBox(LangText(IDS_CREATE_WAYPOINTS), this)) {
  setTitle(LangText(IDS_SELECT_TRACKS_TITLE));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_drift);
  layout->addWidget(m_wayPoints);
  m_drift->hide();
  m_wayPoints->hide();
  m_grid->SetChangedFn([this] { UpdateNext(); });
}

void CWizardSelTrack::ShowRemoveDriftPoints() { m_drift->show(); }

void CWizardSelTrack::ShowCreateWayPoints() { m_wayPoints->show(); }

bool CWizardSelTrack::RemoveDriftPoints() const { return m_drift->isChecked(); }

// isHidden tells whether the box itself was hidden, so the answer also holds while the page is not
// on screen.
bool CWizardSelTrack::CreateWayPoints() const { return !m_wayPoints->isHidden() && m_wayPoints->isChecked(); }

void CWizardSelTrack::OnSetActive() {
  // The buttons are set before the fill because UpdateNext starts from the wizard's current flags.
  // Back is offered only when m_noTracks is set.
  Wizard()->SetWizardButtons(m_noTracks ? CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish
                                        : CTripWizard::kNext | CTripWizard::kDisabledFinish);
  m_grid->FillTracks();
  UpdateNext();
}

void CWizardSelTrack::UpdateNext() {
  CTripWizard* wizard = Wizard();
  // The grid can report changes while another page is current, and that page's buttons must not be
  // touched.
  if (!m_tickNeeded || wizard == nullptr || wizard->CurrentPage() != this) return;
  // With flags 11 (1 | 2 | 8), others is 9; no ticked row leaves 9, and one or more give 11 again.
  const int others = wizard->WizardButtons() & ~CTripWizard::kNext;
  wizard->SetWizardButtons(m_grid->Model()->CheckedCount() > 0 ? others | CTripWizard::kNext : others);
}

void CWizardSelTrack::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
