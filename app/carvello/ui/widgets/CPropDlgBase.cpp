/*
 * Lays out the frame of a property dialog: a name row, two grids, a description, and OK and
 * Cancel. The constructor makes the widgets without texts, and SetSharedTexts fills in the shared
 * ones. OK collects the values before the dialog closes; Cancel skips that step.
 */
#include "carvello/ui/widgets/CPropDlgBase.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "SavedWindowPlace.h"

// m_info is installed on m_infoGroup at once, while m_top has no parent until the main layout
// takes it in. Both grids are left empty here.
CPropDlgBase::CPropDlgBase(const char16_t* className, QWidget* parent)
    : QDialog(parent),
      m_nameLabel(Label(1193, this)),
      m_name(new QLineEdit(this)),
      m_top(new QGridLayout),
      m_infoGroup(new QGroupBox(this)),
      m_info(new QGridLayout(m_infoGroup)),
      m_descriptionLabel(Label(1204, this)),
      m_description(new QPlainTextEdit(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  m_name->setObjectName(QStringLiteral("1194"));
  m_infoGroup->setObjectName(QStringLiteral("1220"));
  m_description->setObjectName(QStringLiteral("1205"));
  m_ok->setObjectName(QStringLiteral("1"));
  m_cancel->setObjectName(QStringLiteral("2"));
  // Enter in the name field presses OK, but in the description it starts a new line.
  m_ok->setDefault(true);
  m_info->setColumnStretch(1, 1);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_nameLabel);
  nameRow->addWidget(m_name, 1);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("1079"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addLayout(m_top);
  layout->addWidget(m_infoGroup);
  layout->addWidget(m_descriptionLabel);
  layout->addWidget(m_description, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
  setMinimumSize(360, 380);
  new SavedWindowPlace(this, className);
  // accept is virtual in QDialog, so the click runs the most derived override.
  connect(m_ok, &QPushButton::clicked, this, &CPropDlgBase::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CPropDlgBase::reject);
}

QLabel* CPropDlgBase::Label(int id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::number(id));
  return label;
}

// Can be called again after a change of language, since it only replaces texts.
void CPropDlgBase::SetSharedTexts() {
  m_nameLabel->setText(LangText(IDS_NAME));
  m_infoGroup->setTitle(LangText(IDS_INFO));
  m_descriptionLabel->setText(LangText(IDS_DESCRIPTION));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CPropDlgBase::accept() {
  // The values are read while the dialog is still open; QDialog::accept then hides it and ends
  // exec().
  CollectValues();
  QDialog::accept();
}
