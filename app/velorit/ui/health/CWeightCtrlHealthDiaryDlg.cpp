/*
 * Shows one day's health record in edit fields, in the user's units, and writes the fields back on
 * OK. Data goes from the record through Fill into the fields, where m_shown keeps each real
 * number's text beside its stored value, and OnOK compares against that snapshot before it writes.
 * OnDietRecord lets the diet table change the same record, then renews the intake field and its
 * snapshot. The record pointer is used until the dialog closes, so the day must outlive it; a null
 * record gives an empty dialog whose OK writes nothing.
 */
#include "velorit/ui/health/CWeightCtrlHealthDiaryDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/health/CWeightCtrlDietRecordTableDlg.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/ui/health/HealthNumbers.h"
#include "velorit/HealthStrings.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/ui/health/RefusedNumber.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"
#include "utMsgHub.h"
#include "velorit/VeloritStrings.h"

using HealthNumbers::OneDecimal;

CWeightCtrlHealthDiaryDlg::CWeightCtrlHealthDiaryDlg(CSportDateRecord* record, QWidget* parent)
    : QDialog(parent),
      m_record(record),
      m_weightUnit(CRegistrySetting::g_GetWeightUnit()),
      m_heightUnit(CRegistrySetting::g_GetHeightUnit()),
      m_diary(new QPlainTextEdit),
      m_dietButton(new QPushButton(QStringLiteral("..."))),
      m_ok(new QPushButton(LangText(IDS_OK))) {
  setWindowTitle(LangText(IDS_HEALTH_DIARY));
  setSizeGripEnabled(true);
  // The loop variable is a reference to the pointer, so each new edit lands in m_fields; row and
  // Fill use those entries and need them filled first.
  for (QLineEdit*& field : m_fields) field = new QLineEdit;
  m_dietButton->setToolTip(LangText(IDS_DIET_RECORD_MORE));
  m_dietButton->setFixedWidth(32);
  // The default opens the table without a parent and treats Accepted as the sign that the day may
  // have changed; SetDietTableFn can replace it.
  m_dietTable = [](CSportDateRecord* day) {
    CWeightCtrlDietRecordTableDlg table(day);
    return table.exec() == QDialog::Accepted;
  };

  auto* grid = new QGridLayout;
  auto row = [&](int r, uint32_t label, QWidget* field, const QString& unit) {
    grid->addWidget(new QLabel(LangText(label)), r, 0);
    grid->addWidget(field, r, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), r, 2);
  };
  row(0, IDS_WEIGHT_COLON, m_fields[kWeight], LangText(m_weightUnit == 1 ? IDS_UNIT_POUND : IDS_UNIT_KG));
  row(1, IDS_BODY_FAT_COLON, m_fields[kBodyFat], QStringLiteral("%"));
  row(2, IDS_WAIST_COLON, m_fields[kWaist], LangText(m_heightUnit == 1 ? IDS_UNIT_IN : IDS_UNIT_CM));
  auto* intake = new QHBoxLayout;
  intake->addWidget(m_fields[kIntake]);
  intake->addWidget(m_dietButton);
  grid->addWidget(new QLabel(LangText(IDS_CALORIES_INTAKES)), 3, 0);
  grid->addLayout(intake, 3, 1);
  grid->addWidget(new QLabel(LangText(IDS_UNIT_KCALS)), 3, 2);
  auto* pressure = new QHBoxLayout;
  pressure->addWidget(m_fields[kHigh]);
  pressure->addWidget(new QLabel(QStringLiteral("/")));
  pressure->addWidget(m_fields[kLow]);
  grid->addWidget(new QLabel(LangText(IDS_BLOOD_PRESSURE_COLON)), 4, 0);
  grid->addLayout(pressure, 4, 1);
  row(5, IDS_HEART_RATE_COLON, m_fields[kRate], LangText(IDS_UNIT_BPM));
  grid->addWidget(new QLabel(LangText(IDS_DIARY_COLON)), 6, 0, 1, 3);

  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::HLine);
  auto* cancel = new QPushButton(LangText(IDS_CANCEL));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  m_ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_diary, 1);
  layout->addWidget(separator);
  layout->addLayout(buttons);
  resize(360, 420);

  Fill();
  connect(m_ok, &QPushButton::clicked, this, &CWeightCtrlHealthDiaryDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_dietButton, &QPushButton::clicked, this, &CWeightCtrlHealthDiaryDlg::OnDietRecord);
}

// Fills the fields from metric values (kg, cm, kcal), converting for display only. A value the
// record doesn't have leaves its field blank instead of showing 0.
void CWeightCtrlHealthDiaryDlg::Fill() {
  if (!m_record) return;
  double kg = 0, fat = 0, fatMass = 0, waist = 0;
  if (m_record->GetWeight(kg)) m_fields[kWeight]->setText(OneDecimal(m_weightUnit == 1 ? duUnits_C::KgToLbs(kg) : kg));
  if (m_record->GetBodyFat(fat, fatMass)) m_fields[kBodyFat]->setText(OneDecimal(fat));
  if (m_record->GetWaist(waist)) {
    double inches = 0;
    duUnits_C::CmToInches(waist, inches);
    m_fields[kWaist]->setText(OneDecimal(m_heightUnit == 1 ? inches : waist));
  }
  m_fields[kIntake]->setText(OneDecimal(m_record->GetIntakeCalories()));
  int32_t high = 0, low = 0, rate = 0;
  m_record->GetBloodPressure(high, low);
  // The return value isn't used here: a pair of zeros counts as no measurement and leaves both
  // fields blank.
  if (high != 0 || low != 0) {
    m_fields[kHigh]->setText(QString::number(high));
    m_fields[kLow]->setText(QString::number(low));
  }
  if (m_record->GetHeartRate(rate)) m_fields[kRate]->setText(QString::number(rate));
  utWString_C diary;
  if (m_record->GetDiary(diary)) m_diary->setPlainText(LangQString(diary));
  // The snapshot keeps the metric value, not the displayed one. With pounds, 70 kg shows as 154.3,
  // and reading that text back would give about 69.99 kg.
  const double stored[kRealCount] = {kg, fat, waist, m_record->GetIntakeCalories()};
  for (int f = 0; f < kRealCount; ++f) m_shown[f] = {m_fields[f]->text(), stored[f]};
}

// The three checks come before the first write, so a refused entry keeps the dialog open and the
// record untouched. Otherwise each field goes back into the record, listeners are told, and the
// dialog ends with OK.
void CWeightCtrlHealthDiaryDlg::OnOK() {
  for (const auto& [field, what] : {std::pair{kWeight, IDS_A_WEIGHT}, std::pair{kBodyFat, IDS_A_BODY_FAT},
                                     std::pair{kWaist, IDS_A_WAIST}})
    if (RefuseNonNumber(m_fields[field], what, this)) return;
  if (m_record) {
    m_weightUnit = CRegistrySetting::g_GetWeightUnit();
    m_heightUnit = CRegistrySetting::g_GetHeightUnit();
    auto real = [&](Field_E f) { return HealthNumbers::ReadReal(m_fields[f]->text()); };
    // A number left as shown writes back the value it was shown from: its rounded text would change it.
    auto kept = [&](Field_E f, double typed) {
      // The comparison is by text, so a number retyped exactly as it was shown also counts as
      // unchanged. The typed argument is computed either way and dropped when the stored value
      // wins.
      return m_fields[f]->text() == m_shown[f].text ? m_shown[f].value : typed;
    };
    m_record->SetWeight(kept(kWeight, m_weightUnit == 1 ? duUnits_C::LbsToKg(real(kWeight)) : real(kWeight)));
    m_record->SetBodyFat(kept(kBodyFat, real(kBodyFat)));
    double cm = real(kWaist);
    // The whole waist entry is passed as inches with 0 feet, matching the plain inches that Fill
    // shows: 35.4 becomes about 89.9 cm.
    if (m_heightUnit == 1) duUnits_C::FeetInchesToCm(0, real(kWaist), cm);
    m_record->SetWaist(kept(kWaist, cm));
    // A negative intake is skipped, so the record keeps the calories it had.
    if (const double intake = kept(kIntake, real(kIntake)); intake >= 0) m_record->SetIntakeCalories(intake);
    m_record->SetBloodPressure(HealthNumbers::ReadWhole(m_fields[kHigh]->text()),
                               HealthNumbers::ReadWhole(m_fields[kLow]->text()));
    m_record->SetHeartRate(HealthNumbers::ReadWhole(m_fields[kRate]->text()));
    // The temporary QString lives until the end of this statement, so its UTF-16 pointer holds
    // while the utWString_C is built and handed over.
    m_record->SetDiary(utWString_C(reinterpret_cast<const char16_t*>(m_diary->toPlainText().utf16())));
    SportDataChange_S change;
    // Listeners such as CWeightCtrlPageDlg skip messages that carry their own id; ids count as
    // registered from 1 up, so -1 passes as a foreign sender.
    GetAppMsgHub().Send(-1, kAppHubSportDataChanged, change);
    StoreConfirmedEdit(this);
  }
  accept();
}

// On OK the record's intake replaces whatever was typed in the intake field; on cancel the field
// stays as it is.
void CWeightCtrlHealthDiaryDlg::OnDietRecord() {
  if (!m_record || !m_dietTable(m_record)) return;
  m_fields[kIntake]->setText(OneDecimal(m_record->GetIntakeCalories()));
  // Without this renewal the new text would differ from the snapshot, and OnOK would write the
  // rounded text instead of the record's exact intake.
  m_shown[kIntake] = {m_fields[kIntake]->text(), m_record->GetIntakeCalories()};
  if (m_afterDiet) m_afterDiet();
}
