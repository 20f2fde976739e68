/*
 * Builds a dialog around the ignore grid: the constructor lays out prompt, grid and buttons, then
 * loads the rows. Ticks change the grid's own model at once and Cancel does not undo them, so a
 * caller has to check the dialog's result before using GetIgnoreFlags.
 */
#include "velorit/ui/lapanalysis/CSelectIgnoreDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritStrings.h"
#include "SavedWindowPlace.h"

CSelectIgnoreDlg::CSelectIgnoreDlg(const QStringList& texts, const std::vector<bool>& flags, QWidget* parent)
    : QDialog(parent),
      m_grid(new CSelIgnoreGridListWnd(this)),
      m_ok(new QPushButton(LangText(IDS_OK), this)),
      m_cancel(new QPushButton(LangText(IDS_CANCEL), this)) {
  setWindowTitle(LangText(IDS_SELECT_TRACK));
  resize(380, 440);
  new SavedWindowPlace(this, u"CSelectIgnoreDlg");
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_SELECT_IGNORED_LAPS), this));
  // Stretch 1 gives the grid the extra height when the dialog grows; the prompt, line and buttons
  // keep theirs.
  layout->addWidget(m_grid, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_grid->FillRows(texts, flags);
}
