/*
 * Builds a framed two-column grid, with the name label and field above the two buttons. No signal
 * is connected, so a click has no effect here, and a bicycle passed in only causes a repaint.
 */
#include "velorit/ui/profile/CProfileBikeDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "LangText.h"
#include "velorit/VeloritStrings.h"

CProfileBikeDlg::CProfileBikeDlg(QWidget* parent) : QWidget(parent) {
  auto* frame = new QGroupBox(LangText(IDS_BICYCLE_PROFILE), this);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(LangText(IDS_BIKE_NAME), frame), 0, 0);
  grid->addWidget(new QLineEdit(frame), 0, 1);
  auto* remove = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), LangText(IDS_REMOVE_BIKE), frame);
  grid->addWidget(remove, 1, 0);
  grid->addWidget(new QPushButton(LangText(IDS_APPLY_CHANGE), frame), 1, 1, Qt::AlignRight);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  // Takes the spare height, which keeps the frame at the top.
  layout->addStretch();
}

void CProfileBikeDlg::SetBicycle(void*) { update(); }
