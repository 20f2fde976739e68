/*
 * Wraps the track check grid in a dialog and ties its OK button to the number of ticks. The
 * constructor does all the wiring and fills the grid once, so tracks added to the list later do
 * not appear by themselves.
 */
#include "wayfarn/ui/trip/CSelectTrackDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "SavedWindowPlace.h"
#include "wayfarn/WayfarnStrings.h"

CSelectTrackDlg::CSelectTrackDlg(const utList_C<vrkLine_C*>* tracks, QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_grid(new CSelTrackGridListWnd(this)) {
  setWindowTitle(LangText(IDS_SELECT_TRACK));
  setSizeGripEnabled(true);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  m_ok->setDefault(true);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_grid, 1);
  layout->addWidget(line);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetLabelString(IDS_SELECT_TRACKS_TO_ADD);
  resize(640, 360);
  // Comes after resize, so 640 x 360 is just the starting size and a stored place can replace it.
  new SavedWindowPlace(this, u"CSelectTrackDlg");
  m_grid->SetTrackList(tracks);
  m_grid->SetChangedFn([this] { UpdateOkButton(); });
  m_grid->FillTracks();
  // Sets the first state of OK directly, without relying on the fill to run the callback. An empty
  // list has no ticked row, so OK starts greyed.
  UpdateOkButton();
}

void CSelectTrackDlg::SetLabelString(uint32_t id) { m_label->setText(LangText(id)); }

void CSelectTrackDlg::UpdateOkButton() { m_ok->setEnabled(m_grid->Model()->CheckedCount() >= 1); }
