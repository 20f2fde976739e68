/*
 * Builds the form that the item and record dialogs fill in, and the field helpers that turn stored
 * dates, units and kilometres into what the boxes show and back. The constructor lays out the
 * name, note and buttons without any text. A derived dialog then appends its rows with AddRow and
 * AddWide, and SetFrameTexts supplies the texts. A click on OK goes to the derived OnOK, which can
 * call ValidateName before it stores anything.
 */
#include "velorit/ui/equipment/EquipInfoDlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "velorit/CSportDate.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"
#include "duUnits.h"

EquipInfoDlg::EquipInfoDlg(uint32_t captionId, QWidget* parent)
    : QDialog(parent),
      m_captionId(captionId),
      m_form(new QGridLayout),
      m_nameLabel(new QLabel(this)),
      m_name(new QLineEdit(this)),
      m_noteLabel(new QLabel(this)),
      m_note(new QPlainTextEdit(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  // The field column takes the spare width, so labels and units keep their natural size.
  m_form->setColumnStretch(1, 1);
  AddRow(m_nameLabel, m_name);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(m_form);
  layout->addWidget(m_noteLabel);
  layout->addWidget(m_note, 1);
  layout->addWidget(EquipFields::NewSeparator(this));
  layout->addLayout(EquipFields::NewButtonRow({m_ok, m_cancel}));
  m_ok->setDefault(true);
  // Nothing here accepts the dialog: OnOK decides whether it closes, which lets a refused name
  // keep it open.
  connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EquipInfoDlg::AddRow(QLabel* label, QWidget* field, QWidget* unit) {
  // The row count is one past the last row, so rows appear in the order of the calls.
  const int row = m_form->rowCount();
  m_form->addWidget(label, row, 0);
  if (unit) {
    m_form->addWidget(field, row, 1);
    m_form->addWidget(unit, row, 2);
  } else {
    // Without a unit the field also covers the unit column, so the right edges line up.
    m_form->addWidget(field, row, 1, 1, 2);
  }
}

void EquipInfoDlg::AddWide(QWidget* widget) { m_form->addWidget(widget, m_form->rowCount(), 0, 1, 3); }

void EquipInfoDlg::SetFrameTexts(uint32_t nameLabelId) {
  setWindowTitle(LangText(m_captionId));
  m_nameLabel->setText(LangText(nameLabelId));
  m_noteLabel->setText(LangText(IDS_NOTE_COLON));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

bool EquipInfoDlg::ValidateName() {
  if (!m_name->text().isEmpty()) return true;
  // The temporary title string lives until the end of this statement, so the pointer into it stays
  // valid during the call.
  XMessageBox(this, LoadLangString(IDS_NEED_NAME).GetStr(), reinterpret_cast<const char16_t*>(windowTitle().utf16()),
              XMB::kOk | XMB::kIconExclamation);
  m_name->setFocus();
  return false;
}

namespace EquipFields {

QFrame* NewSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QHBoxLayout* NewButtonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

QDateEdit* NewDateEdit(QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy/M/d"));
  edit->setDate(ToQDate(LocalToday()));
  return edit;
}

QDate ToQDate(const CSportDate& date) { return QDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

CSportDate FromQDate(const QDate& date) { return CSportDate(date.year(), date.month(), date.day()); }

QComboBox* NewUnitList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  // The index of each entry is stored as the unit code, so the order of the entries must stay as
  // it is.
  for (int32_t unit = 0; unit < 4; ++unit) list->addItem(LangQString(EquipUnitName(unit)));
  list->setCurrentIndex(1);
  return list;
}

// Qt reports -1 when nothing is chosen; the stored code is returned then, so -1 never replaces it.
int32_t ChosenIndex(const QComboBox* list, int32_t stored) {
  return list->currentIndex() >= 0 ? list->currentIndex() : stored;
}

void ShowDistance(EquipNumberEdit* edit, QLabel* unit, double km) {
  const duUnits_C& units = SettingsDistanceUnits();
  utWString_C name;
  units.GetDistanceUnitName(name);
  unit->setText(LangQString(name));
  // Show also sets the text that IsChanged compares with; a plain setText would make the box look
  // edited.
  edit->Show(km > 0 ? LangQString(EquipDistanceNumber(km, units)) : QString());
}

// The box holds a rounded number: "62.2" mi reads back as about 100.08 km where 100 was stored.
// Check IsChanged before storing the result.
double TypedDistanceKm(const EquipNumberEdit* edit) {
  return DisplayDistanceToKm(edit->Number(), SettingsDistanceUnits());
}

}  // namespace EquipFields
