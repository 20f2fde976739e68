/*
 * Lays out the buttons, the two totals and the space for a grid, and passes each button click to
 * the derived window's handler. The constructor leaves the totals empty and adds no grid; the
 * derived window does both.
 */
#include "velorit/ui/equipment/EquipListFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "velorit/EquipmentStrings.h"
#include "LangText.h"

namespace {

// The two totals stand apart from each other at the right.
constexpr int kTotalsGap = 40;

}  // namespace

EquipListFrame::EquipListFrame(QWidget* parent)
    : QWidget(parent),
      m_add(new QPushButton(this)),
      m_remove(new QPushButton(this)),
      m_edit(new QPushButton(this)),
      m_count(new QLabel(this)),
      m_cost(new QLabel(this)) {
  // A child widget leaves its background unpainted by default, so the white palette colour needs
  // this flag.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 4, 8, 2);
  top->addWidget(m_add);
  top->addWidget(m_remove);
  top->addWidget(m_edit);
  top->addStretch(1);
  top->addWidget(m_count);
  top->addSpacing(kTotalsGap);
  top->addWidget(m_cost);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  SetButtonTexts();
  connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
}

// The constructor always installs a QVBoxLayout, which makes the cast valid; the base QLayout has
// no addWidget with a stretch.
void EquipListFrame::SetGrid(QWidget* grid) { static_cast<QVBoxLayout*>(layout())->addWidget(grid, 1); }

void EquipListFrame::SetButtonTexts() {
  m_add->setText(LangText(IDS_ADD));
  m_remove->setText(LangText(IDS_REMOVE));
  m_edit->setText(LangText(IDS_EDIT));
}
