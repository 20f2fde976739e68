/*
 * Lets the user tick tracks in a grid and, in merge mode, type a name for the result. Construction
 * builds and connects the widgets; the first show fills the grid. From then on edits of the name
 * and the ticks lead to UpdateControls, which sets the OK button. Accepting copies the name, and
 * the caller reads it and the ticked tracks afterwards.
 */
#include "velorit/ui/dialogs/CSelectTrackDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "SavedWindowPlace.h"
#include "velorit/VeloritStrings.h"

CSelectTrackDlg::CSelectTrackDlg(const std::vector<CSportTrack*>* tracks, bool checkAll, QWidget* parent)
    : QDialog(parent),
      m_nameLabel(new QLabel(LangText(IDS_MERGED_TRACK_NAME), this)),
      m_name(new QLineEdit(this)),
      m_prompt(new QLabel(this)),
      m_grid(new CSelTrackGridListWnd(this)),
      m_ok(new QPushButton(LangText(IDS_OK), this)),
      m_cancel(new QPushButton(LangText(IDS_CANCEL), this)),
      m_promptId(IDS_SELECT_TRACKS_TO_ADD),
      m_tracks(tracks),
      m_checkAll(checkAll) {
  resize(800, 420);
  m_place = new SavedWindowPlace(this, u"CSelectTrackDlg");
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_nameLabel);
  layout->addWidget(m_name);
  layout->addWidget(m_prompt);
  layout->addWidget(m_grid, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CSelectTrackDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_name, &QLineEdit::textChanged, this, &CSelectTrackDlg::UpdateControls);
  m_grid->SetChangedFn([this] { UpdateControls(); });
}

// The filling waits for the first show so that merge mode, prompt and preselection set after
// construction count. m_started keeps a later show from filling again and losing the user's ticks.
void CSelectTrackDlg::showEvent(QShowEvent* event) {
  if (!m_started) {
    m_started = true;
    m_grid->SetSource(m_tracks, m_checkAll);
    m_grid->Fill();
    setWindowTitle(LangText(IDS_SELECT_TRACK));
    m_prompt->setText(LangText(m_promptId));
    UpdateControls();
  }
  QDialog::showEvent(event);
}

void CSelectTrackDlg::UpdateControls() {
  m_nameLabel->setVisible(m_merge);
  m_name->setVisible(m_merge);
  const bool namePresent = !m_merge || !m_name->text().isEmpty();
  // Outside merge mode namePresent is true, so OK also works with no row ticked and CheckedTracks
  // may then be empty.
  m_ok->setEnabled(namePresent || m_grid->model()->CheckedCount() > 0);
}

void CSelectTrackDlg::accept() {
  m_mergedName = utWString_C(reinterpret_cast<const char16_t*>(m_name->text().utf16()));
  QDialog::accept();
}

std::vector<CSportTrack*> CSelectTrackDlg::CheckedTracks() const {
  std::vector<CSportTrack*> tracks;
  // Fill put a CSportTrack pointer in each row's data, which is what makes the cast below valid.
  for (const CheckRow_S& row : GetRowChecks())
    if (row.checked) tracks.push_back(static_cast<CSportTrack*>(row.data));
  return tracks;
}
