/*
 * Collects the body data that the goal pages and the wizard's finish step read through the
 * getters. The getters return centimetres and kilograms whatever unit is shown. Fill loads the
 * active user once, on the first visit, and the unit lists then convert the shown texts through
 * OnHeightUnit and OnWeightUnit. Values the user has not touched are kept at full precision beside
 * their rounded text, so switching units back and forth does not change them. The date helpers
 * here also serve the first goal page.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "velorit/ui/health/CFilledValueEdit.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/CheckedLangFormat.h"
#include "LangText.h"
#include "velorit/SportToday.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

namespace {

// Stands for "no date", so 1 January 1900 itself cannot be entered as a real date.
const QDate kNoDate(1900, 1, 1);
const QColor kMissing(208, 232, 255);

QString OneDecimal(double v) { return QString::asprintf("%.1f", v); }
// As on the goal pages, unit 1 means pounds and every other value means kilograms.
double ShownWeight(double kg, int32_t unit) { return unit == 1 ? duUnits_C::KgToLbs(kg) : kg; }
double StoredWeight(double shown, int32_t unit) { return unit == 1 ? duUnits_C::LbsToKg(shown) : shown; }

void MarkMissing(QWidget* edit, bool missing) {
  edit->setStyleSheet(missing ? QStringLiteral("background-color: rgb(208, 232, 255);") : QString());
}

}  // namespace

QDateEdit* NewWizardDateEdit(QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  edit->setCalendarPopup(true);
  edit->setMinimumDate(kNoDate);
  // Qt shows the special text in place of the minimum date, which makes "no date" look blank. It
  // has to be a space, because an empty string switches the special text off.
  edit->setSpecialValueText(QStringLiteral(" "));
  // A new QDateEdit starts at 1 January 2000, so the blank state must be set explicitly.
  edit->setDate(kNoDate);
  return edit;
}

bool ReadWizardDate(const QDateEdit* edit, CSportDate& date) {
  // On false, date keeps the value the caller gave it.
  if (edit->date() == kNoDate) return false;
  date = CSportDate(edit->date().year(), edit->date().month(), edit->date().day());
  return true;
}

void SetWizardDate(QDateEdit* edit, const CSportDate& date) {
  // An invalid date is ignored and the edit keeps what it shows, which is blank for a new one.
  if (date.IsValid()) edit->setDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
}

CWeightCtrlGoalSettingPersonalInfo::CWeightCtrlGoalSettingPersonalInfo()
    : m_name(new QLabel(this)),
      m_birth(NewWizardDateEdit(this)),
      m_male(new QRadioButton(LangText(IDS_WC_MALE), this)),
      m_female(new QRadioButton(LangText(IDS_WC_FEMALE), this)),
      m_height(new CFilledValueEdit(this)),
      m_heightUnit(new QComboBox(this)),
      m_inches(new CFilledValueEdit(this)),
      m_inchesLabel(new QLabel(LangText(IDS_WC_IN_UNIT), this)),
      m_start(NewWizardDateEdit(this)),
      m_weight(new CFilledValueEdit(this)),
      m_weightUnit(new QComboBox(this)),
      m_fat(new CFilledValueEdit(this)) {
  setTitle(LangText(IDS_WC_INPUT_PERSONAL_INFO));
  // A label guesses its format by default, so a name containing markup would be rendered instead
  // of shown as typed.
  m_name->setTextFormat(Qt::PlainText);
  m_heightUnit->addItem(LangText(IDS_WC_CM_UNIT), 0);
  m_heightUnit->addItem(LangText(IDS_WC_FT_UNIT), 1);
  m_weightUnit->addItem(LangText(IDS_WC_KG_UNIT), 0);
  m_weightUnit->addItem(LangText(IDS_WC_POUND_UNIT), 1);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(LangText(IDS_WC_COMPLETE_PERSONAL_INFO), this), 0, 0, 1, 5);
  const auto label = [this](uint32_t id) { return new QLabel(LangText(id), this); };
  grid->addWidget(label(IDS_WC_USER_NAME_COLON), 1, 0);
  grid->addWidget(m_name, 1, 1, 1, 4);
  grid->addWidget(label(IDS_WC_BIRTH_DATE_COLON), 2, 0);
  grid->addWidget(m_birth, 2, 1);
  grid->addWidget(label(IDS_WC_GENDER_COLON), 3, 0);
  grid->addWidget(m_male, 3, 1);
  grid->addWidget(m_female, 3, 2);
  grid->addWidget(label(IDS_WC_HEIGHT_COLON), 4, 0);
  grid->addWidget(m_height, 4, 1);
  grid->addWidget(m_heightUnit, 4, 2);
  grid->addWidget(m_inches, 4, 3);
  grid->addWidget(m_inchesLabel, 4, 4);
  grid->addWidget(label(IDS_WC_START_DATE_COLON), 5, 0);
  grid->addWidget(m_start, 5, 1);
  grid->addWidget(label(IDS_WC_START_WEIGHT_COLON), 6, 0);
  grid->addWidget(m_weight, 6, 1);
  grid->addWidget(m_weightUnit, 6, 2);
  grid->addWidget(label(IDS_WC_BODY_FAT_PERCENTAGE_COLON), 7, 0);
  grid->addWidget(m_fat, 7, 1);
  grid->addWidget(label(IDS_WC_BODY_FAT_OPTIONAL), 7, 2);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(8, 1);
  // Connected after the items are added, so filling the lists does not count as a change of unit.
  connect(m_heightUnit, &QComboBox::currentIndexChanged, this, [this] { OnHeightUnit(); });
  connect(m_weightUnit, &QComboBox::currentIndexChanged, this, [this] { OnWeightUnit(); });
  connect(m_height, &QLineEdit::textChanged, this, [this] { RequestButtons(); });
  connect(m_weight, &QLineEdit::textChanged, this, [this] { RequestButtons(); });
}

void CWeightCtrlGoalSettingPersonalInfo::initializePage() {
  // Going back and forward again must not overwrite what the user has typed, so the stored values
  // are loaded on the first visit only.
  if (!m_filled) Fill();
  Validate();
}

void CWeightCtrlGoalSettingPersonalInfo::Fill() {
  m_filled = true;
  m_shownHeightUnit = Wizard() ? Wizard()->GetHeightUnit() : 0;
  m_shownWeightUnit = Wizard() ? Wizard()->GetWeightUnit() : 0;
  // Selecting the stored units is not a change by the user, so the handlers that convert texts and
  // pass the unit to the wizard are kept quiet.
  m_heightUnit->blockSignals(true);
  m_weightUnit->blockSignals(true);
  m_heightUnit->setCurrentIndex(m_shownHeightUnit == 1 ? 1 : 0);
  m_weightUnit->setCurrentIndex(m_shownWeightUnit == 1 ? 1 : 0);
  m_heightUnit->blockSignals(false);
  m_weightUnit->blockSignals(false);
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (user) {
    m_name->setText(LangQString(user->GetName()));
    (user->GetGender() == 1 ? m_female : m_male)->setChecked(true);
    SetWizardDate(m_birth, user->GetBirthDate());
    m_storedHeight = user->GetHeight();
    if (m_storedHeight > 0) {
      if (m_shownHeightUnit == 1) {
        int32_t feet = 0;
        double inches = 0;
        duUnits_C::CmToFeetInches(m_storedHeight, feet, inches);
        // Both edits get the whole height in centimetres as their filled value, not their own part
        // of it. 175 cm shows as 5 and 8.9, and each edit holds 175.
        m_height->SetFilled(QString::number(feet), m_storedHeight);
        m_inches->SetFilled(OneDecimal(inches), m_storedHeight);
      } else {
        m_height->SetFilled(QString::asprintf("%.0f", m_storedHeight), m_storedHeight);
      }
    }
    CSportDate start;
    double startWeight = 0, startFat = 0, goal = 0;
    if (user->GetGoal().GetWeightPlan(start, startWeight, startFat, goal)) {
      SetWizardDate(m_start, start);
      m_weight->SetFilled(OneDecimal(ShownWeight(startWeight, m_shownWeightUnit)), startWeight);
      // Body fat is optional, so a stored zero leaves the edit empty.
      if (startFat != 0) m_fat->SetFilled(OneDecimal(startFat), startFat);
    } else {
      // Without a weight plan the page proposes today and the user's current weight as the start.
      SetWizardDate(m_start, LocalToday());
      m_weight->SetFilled(OneDecimal(ShownWeight(user->GetWeight(), m_shownWeightUnit)), user->GetWeight());
    }
  }
  ShowInches();
}

void CWeightCtrlGoalSettingPersonalInfo::ShowInches() {
  m_inches->setVisible(m_shownHeightUnit == 1);
  m_inchesLabel->setVisible(m_shownHeightUnit == 1);
}

void CWeightCtrlGoalSettingPersonalInfo::OnHeightUnit() {
  const int32_t unit = m_heightUnit->currentData().toInt();
  if (unit == m_shownHeightUnit) return;
  // The inches count only while feet are shown; in centimetres that edit is hidden and its content
  // has no bearing on the height.
  const bool unchanged = m_height->IsUnchanged() && (m_shownHeightUnit == 0 || m_inches->IsUnchanged());
  // Must run before m_shownHeightUnit changes, because GetHeightCm reads the texts in the unit
  // that is still shown.
  const double cm = unchanged ? m_storedHeight : GetHeightCm();
  const bool empty = m_height->text().isEmpty();
  m_shownHeightUnit = unit;
  if (Wizard()) Wizard()->SetHeightUnit(unit);
  if (!empty) {
    QString feetText, inchesText, cmText = QString::asprintf("%.0f", cm);
    int32_t feet = 0;
    double inches = 0;
    duUnits_C::CmToFeetInches(cm, feet, inches);
    // An untouched height is filled again with its exact centimetres. An edited one is replaced by
    // plain rounded text: 6 ft 0 in is 182.88 cm and becomes "183".
    if (unchanged) {
      if (unit == 1) {
        m_height->SetFilled(QString::number(feet), cm);
        m_inches->SetFilled(OneDecimal(inches), cm);
      } else {
        m_height->SetFilled(cmText, cm);
      }
    } else {
      m_height->setText(unit == 1 ? QString::number(feet) : cmText);
      m_inches->setText(unit == 1 ? OneDecimal(inches) : QString());
    }
  }
  ShowInches();
}

void CWeightCtrlGoalSettingPersonalInfo::OnWeightUnit() {
  const int32_t unit = m_weightUnit->currentData().toInt();
  if (unit == m_shownWeightUnit) return;
  // Reshow needs the old unit to read text in the edit and the new one to write it, so the old
  // value is saved before the member changes.
  const int32_t old = m_shownWeightUnit;
  m_shownWeightUnit = unit;
  if (Wizard()) Wizard()->SetWeightUnit(unit);
  m_weight->Reshow([unit](double kg) { return OneDecimal(ShownWeight(kg, unit)); },
                   [old](double shown) { return StoredWeight(shown, old); });
}

int32_t CWeightCtrlGoalSettingPersonalInfo::ButtonMask() const {
  // Only the presence of text counts here; the numbers are not checked for range.
  const bool valid = !m_height->text().isEmpty() && !m_weight->text().isEmpty();
  return GoalWizardPageMask(Wizard() ? Wizard()->GetMode() : 0, kWizardPersonalInfo, valid);
}

bool CWeightCtrlGoalSettingPersonalInfo::Validate() {
  const bool noHeight = m_height->text().isEmpty();
  // Missing entries are marked one at a time: an empty weight is highlighted only once the height
  // has text. The result is still false if either is empty.
  const bool noWeight = !noHeight && m_weight->text().isEmpty();
  MarkMissing(m_height, noHeight);
  MarkMissing(m_weight, noWeight);
  RequestButtons();
  return !noHeight && !noWeight;
}

double CWeightCtrlGoalSettingPersonalInfo::GetHeightCm() const {
  if (m_shownHeightUnit != 1) return m_height->Value([](double cm) { return cm; });
  // Untouched feet and inches give back the stored height instead of the rounded texts: 5 ft 8.9
  // in would come out as 175.006 cm for a stored 175.
  if (m_height->IsUnchanged() && m_inches->IsUnchanged()) return m_storedHeight;
  double cm = 0;
  duUnits_C::FeetInchesToCm(static_cast<int32_t>(m_height->Number()), m_inches->Number(), cm);
  return cm;
}

double CWeightCtrlGoalSettingPersonalInfo::GetStartWeightKg() const {
  const int32_t unit = m_shownWeightUnit;
  return m_weight->Value([unit](double shown) { return StoredWeight(shown, unit); });
}

double CWeightCtrlGoalSettingPersonalInfo::GetBodyFat() const {
  return m_fat->Value([](double p) { return p; });
}

// 0 is male and 1 is female, the coding Fill uses for the stored gender. With neither button
// checked the result is 1.
int32_t CWeightCtrlGoalSettingPersonalInfo::GetGender() const { return m_male->isChecked() ? 0 : 1; }

bool CWeightCtrlGoalSettingPersonalInfo::GetBirthDate(CSportDate& date) const { return ReadWizardDate(m_birth, date); }

bool CWeightCtrlGoalSettingPersonalInfo::GetStartDate(CSportDate& date) const { return ReadWizardDate(m_start, date); }

int32_t CWeightCtrlGoalSettingPersonalInfo::GetAge() const {
  CSportDate birth;
  // Month and day are ignored: someone born in December 1990 counts as 30 from 1 January 2020.
  return GetBirthDate(birth) ? LocalToday().GetYear() - birth.GetYear() : -1;
}
