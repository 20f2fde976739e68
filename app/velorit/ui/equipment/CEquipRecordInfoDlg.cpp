/*
 * Moves one maintenance record between the model and a form. The constructor lays out the rows and
 * FillFromRecord copies an existing record into them. OnOK then validates, picks or creates the
 * target record and has WriteFields copy the form back. The record is not touched before OK. Cost,
 * period and distance are written only if they differ from what was shown, with m_shownUnit as the
 * baseline for the period's unit list.
 */
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "velorit/CSportEquipment.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "velorit/ui/equipment/EquipWideText.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"

namespace {

// The dialog's size in pixels at the usual font.
constexpr int kWidth = 350;
constexpr int kHeight = 380;

}  // namespace

CEquipRecordInfoDlg::CEquipRecordInfoDlg(uint32_t captionId, int mode, CSportEquipment* item,
                                         CSportMaintainRecord* record, QWidget* parent)
    : EquipInfoDlg(captionId, parent),
      m_mode(mode),
      m_item(item),
      m_record(record),
      m_dateLabel(new QLabel(this)),
      m_date(EquipFields::NewDateEdit(this)),
      m_costLabel(new QLabel(this)),
      m_cost(new EquipNumberEdit(this)),
      m_alarm(new QCheckBox(this)),
      m_periodLabel(new QLabel(this)),
      m_period(new EquipNumberEdit(this)),
      m_periodUnit(EquipFields::NewUnitList(this)),
      m_distanceLabel(new QLabel(this)),
      m_distance(new EquipNumberEdit(this)),
      m_distanceUnit(new QLabel(this)) {
  AddRow(m_dateLabel, m_date);
  AddRow(m_costLabel, m_cost);
  AddWide(m_alarm);
  AddRow(m_periodLabel, m_period, m_periodUnit);
  AddRow(m_distanceLabel, m_distance, m_distanceUnit);
  resize(kWidth, kHeight);
  // Needed for adding, where FillFromRecord returns at once and would leave the distance and its
  // unit label unset.
  EquipFields::ShowDistance(m_distance, m_distanceUnit, 0.0);
  m_shownUnit = m_periodUnit->currentIndex();
  FillFromRecord();
  UpdateTexts();
}

void CEquipRecordInfoDlg::FillFromRecord() {
  // Without a record the fields keep the state the constructor gave them.
  if (!m_record) return;
  nameEdit()->setText(LangQString(m_record->GetName()));
  m_date->setDate(EquipFields::ToQDate(m_record->GetDate()));
  m_cost->Show(LangQString(EquipMoneyText(m_record->GetCost())));
  m_alarm->setChecked(m_record->HasAlarm());
  int32_t number = 0, unit = 0;
  if (m_record->GetAlarmPeriod(number, unit)) {
    m_period->Show(QString::number(number));
    m_periodUnit->setCurrentIndex(unit);
  }
  // Read back from the list after filling, so that WriteFields compares with the entry the user
  // really saw.
  m_shownUnit = m_periodUnit->currentIndex();
  EquipFields::ShowDistance(m_distance, m_distanceUnit, m_record->GetAlarmDistance());
  noteEdit()->setPlainText(LangQString(m_record->GetNote()));
}

void CEquipRecordInfoDlg::UpdateTexts() {
  SetFrameTexts(IDS_RECORD_NAME_COLON);
  m_dateLabel->setText(LangText(IDS_DATE_COLON));
  m_costLabel->setText(LangText(IDS_COST_COLON));
  m_alarm->setText(LangText(IDS_ALARM_WHEN));
  m_periodLabel->setText(LangText(IDS_DATE_OVER));
  m_distanceLabel->setText(LangText(IDS_DISTANCE_OVER));
}

void CEquipRecordInfoDlg::OnOK() {
  // The name is checked before NewMaintainRecord runs, so a rejected name leaves no half-filled
  // record on the item. Each early return here skips accept(), which keeps the dialog open.
  if (!ValidateName() || !m_item) return;
  CSportMaintainRecord* target = m_mode == kEdit ? m_record : m_item->NewMaintainRecord();
  if (!target) return;
  WriteFields(*target);
  // Lets the opener fetch a newly created record through GetRecord() after the dialog has closed.
  m_record = target;
  StoreConfirmedEdit(this);
  accept();
}

// Numbers left as shown keep their stored values: their rounded texts would change them.
void CEquipRecordInfoDlg::WriteFields(CSportMaintainRecord& target) const {
  target.SetName(EquipWideText(nameEdit()->text()));
  target.SetDate(EquipFields::FromQDate(m_date->date()));
  if (m_cost->IsChanged()) target.SetCost(m_cost->Number());
  target.SetHasAlarm(m_alarm->isChecked());
  // Number and unit are stored by one call, so a change of either writes both, and the untouched
  // number comes from the record. With a stored period of 6 and only the unit list changed, 6 is
  // passed on again with the newly chosen unit.
  if (m_period->IsChanged() || m_periodUnit->currentIndex() != m_shownUnit) {
    int32_t number = 0, unit = CSportEquipment::kMonth;
    target.GetAlarmPeriod(number, unit);
    target.SetAlarmPeriod(m_period->IsChanged() ? m_period->Integer() : number,
                          EquipFields::ChosenIndex(m_periodUnit, unit));
  }
  if (m_distance->IsChanged()) target.SetAlarmDistance(EquipFields::TypedDistanceKm(m_distance));
  target.SetNote(EquipWideText(noteEdit()->toPlainText()));
}
