#include "dokka/ui/widgets/DokkaChoiceDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "dokka/DokkaStrings.h"
#include "LangText.h"

namespace {

// Wide enough for the option dialog's label on one line.
constexpr int kMinimumWidth = 470;

}  // namespace

DokkaChoiceDlg::DokkaChoiceDlg(QWidget* parent, int labelId, std::initializer_list<int> choiceIds)
    : QDialog(parent) {
  setMinimumWidth(kMinimumWidth);
  auto* layout = new QVBoxLayout(this);
  if (labelId != 0) {
    m_label = new QLabel(this);
    m_label->setObjectName(QString::number(labelId));
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
  }
  m_group = new QButtonGroup(this);
  for (int id : choiceIds) {
    auto* choice = new QRadioButton(this);
    choice->setObjectName(QString::number(id));
    m_group->addButton(choice, id);
    m_choices[id] = choice;
    layout->addWidget(choice);
  }
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QDialogButtonBox::Ok);
  m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
  m_ok->setObjectName(QStringLiteral("1"));
  m_cancel->setObjectName(QStringLiteral("2"));
  m_ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QRadioButton* DokkaChoiceDlg::Choice(int id) const {
  const auto found = m_choices.find(id);
  return found == m_choices.end() ? nullptr : found->second;
}

void DokkaChoiceDlg::SetTexts(uint32_t titleId, uint32_t labelTextId, const std::map<int, uint32_t>& texts) {
  setWindowTitle(LangText(titleId));
  if (m_label) m_label->setText(LangText(labelTextId));
  for (const auto& [id, textId] : texts) {
    if (QRadioButton* choice = Choice(id)) choice->setText(LangText(textId));
  }
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void DokkaChoiceDlg::CheckOnly(int id) {
  // An exclusive group keeps one button checked; leaving none checked needs it switched off.
  m_group->setExclusive(false);
  for (const auto& [choiceId, choice] : m_choices) choice->setChecked(choiceId == id);
  m_group->setExclusive(true);
}

void DokkaChoiceDlg::setVisible(bool visible) {
  const QScreen* shown = screen();
  if (visible && !isVisible() && shown && !(parentWidget() && parentWidget()->isVisible())) {
    adjustSize();
    QRect place(QPoint(), size());
    place.moveCenter(shown->availableGeometry().center());
    move(place.topLeft());
  }
  QDialog::setVisible(visible);
}

int DokkaChoiceDlg::FirstChecked(std::initializer_list<int> ids) const {
  for (int id : ids) {
    if (QRadioButton* choice = Choice(id); choice && choice->isChecked()) return id;
  }
  return 0;
}
