/*
 * Turns the check marks of the track grid into the list to export and into the state of the
 * wizard's Next button. The waypoint box is shown or hidden from outside, and its answer counts
 * only while it is offered.
 */
#include "velorit/ui/wizards/CWizardSelTrack.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/VeloritStrings.h"

CWizardSelTrack::CWizardSelTrack(const std::vector<CSportTrack*>* tracks, QWidget* parent)
    : QWizardPage(parent),
      m_grid(new CSelTrackGridListWnd(this)),
      m_waypoints(new QCheckBox(LangText(IDS_CREATE_WAYPOINTS), this)) {
  setTitle(LangText(IDS_SELECT_TRACKS_PAGE));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_SELECT_TRACKS_TO_EXPORT), this));
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_waypoints);
  m_grid->SetSource(tracks, false);
  m_waypoints->hide();
  CheckRowsModel* rows = m_grid->model();
  // QWizard asks isComplete again only on completeChanged, so both a changed check and a replaced
  // set of rows must raise it.
  connect(rows, &QAbstractItemModel::dataChanged, this, &QWizardPage::completeChanged);
  connect(rows, &QAbstractItemModel::modelReset, this, &QWizardPage::completeChanged);
}

void CWizardSelTrack::Refill() { m_grid->Fill(); }

void CWizardSelTrack::SetOfferWaypoints(bool on) {
  m_offerWaypoints = on;
  m_waypoints->setVisible(on);
}

std::vector<CSportTrack*> CWizardSelTrack::CheckedTracks() const {
  std::vector<CSportTrack*> tracks;
  for (const CheckRow_S& row : m_grid->RowChecks())
    if (row.checked && row.data) tracks.push_back(static_cast<CSportTrack*>(row.data));
  return tracks;
}

bool CWizardSelTrack::isComplete() const { return m_grid->model()->CheckedCount() > 0; }

// A hidden box keeps its check, so the flag is tested too: ticked while offered and then
// withdrawn, it gives false.
bool CWizardSelTrack::CreateWaypoints() const { return m_offerWaypoints && m_waypoints->isChecked(); }
