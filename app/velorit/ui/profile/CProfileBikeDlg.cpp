#include "velorit/ui/profile/CProfileBikeDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CProfileBikeDlg::CProfileBikeDlg(QWidget* parent) : QWidget(parent) {
  auto* frame = new QGroupBox(QStringLiteral("Bicycle Profile"), this);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(QStringLiteral("Bike Name:"), frame), 0, 0);
  grid->addWidget(new QLineEdit(frame), 0, 1);
  auto* remove = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Remove Bike"), frame);
  grid->addWidget(remove, 1, 0);
  grid->addWidget(new QPushButton(QStringLiteral("Apply Change"), frame), 1, 1, Qt::AlignRight);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addStretch();
}

void CProfileBikeDlg::SetBicycle(void*) { update(); }
