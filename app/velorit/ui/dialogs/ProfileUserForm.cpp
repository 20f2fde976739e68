/*
 * Shows and edits a user's profile, keeping height and weight as typed text in the unit chosen
 * beside them. The setters convert from centimetres and kilograms into that text, and Check reads
 * it back and converts the other way. The shown units record which unit the text is in; a unit
 * handler needs the old value to convert, so it updates it last. Parsing goes through one number
 * pattern, shared by the free functions and the form.
 */
#include "velorit/ui/dialogs/ProfileUserForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "velorit/CRegistrySetting.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "duUnits.h"
#include "velorit/WeightCtrlStrings.h"

namespace {

// Blanks, a sign, digits with an optional decimal part, an optional exponent.
const QRegularExpression& NumberStart() {
  // What follows the number is ignored: "80.5kg" matches 80.5, "80,5" matches 80, and "80e"
  // matches 80 because an exponent without digits is not taken.
  static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
  return re;
}

QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

// Without the blocker, clearing and refilling the list would emit currentIndexChanged and run the
// unit handlers, which store settings and convert typed numbers. The item data, 0 or 1, is the
// unit those handlers read; a selected value other than 1 picks the first entry.
void FillUnitList(QComboBox* list, uint32_t unit0, uint32_t unit1, int32_t selected) {
  const QSignalBlocker block(list);
  list->clear();
  list->addItem(LangText(unit0), 0);
  list->addItem(LangText(unit1), 1);
  list->setCurrentIndex(selected == 1 ? 1 : 0);
}

}  // namespace

double LeadingNumber(const QString& text) {
  const QRegularExpressionMatch match = NumberStart().match(text);
  if (!match.hasMatch()) return 0.0;
  // The pattern lets leading blanks in, so they are trimmed here. A text such as "1e999" overflows
  // to infinity and ends up as 0.
  const double value = match.captured(0).trimmed().toDouble();
  return std::isfinite(value) ? value : 0.0;
}

// Tells a typed 0 from a text without a number, since LeadingNumber gives 0 for both.
bool StartsWithNumber(const QString& text) {
  const QRegularExpressionMatch match = NumberStart().match(text);
  return match.hasMatch() && std::isfinite(match.captured(0).trimmed().toDouble());
}

int32_t LeadingInteger(const QString& text) {
  const double value = LeadingNumber(text);
  // The range is checked first because converting a double that does not fit an int32_t is
  // undefined; "3000000000" gives 0. The cast drops the fraction towards zero.
  if (value >= 2147483647.0 || value <= -2147483648.0) return 0;
  return static_cast<int32_t>(value);
}

ProfileUserForm::ProfileUserForm(QWidget* parent)
    : QWidget(parent),
      m_frame(new QGroupBox(this)),
      m_nameLabel(new QLabel(m_frame)),
      m_name(new QLineEdit(m_frame)),
      m_genderLabel(new QLabel(m_frame)),
      m_male(new QRadioButton(m_frame)),
      m_female(new QRadioButton(m_frame)),
      m_birthDateLabel(new QLabel(m_frame)),
      m_birthDate(new QDateEdit(m_frame)),
      m_heightLabel(new QLabel(LangText(IDS_WC_HEIGHT_COLON), m_frame)),
      m_height(new QLineEdit(m_frame)),
      m_heightUnit(new QComboBox(m_frame)),
      m_inches(new QLineEdit(m_frame)),
      m_inchesLabel(new QLabel(m_frame)),
      m_weightLabel(new QLabel(m_frame)),
      m_weight(new QLineEdit(m_frame)),
      m_weightUnit(new QComboBox(m_frame)) {
  m_birthDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  m_birthDate->setCalendarPopup(true);
  m_birthDate->setMinimumDate(QDate(1800, 1, 1));

  auto* grid = new QGridLayout(m_frame);
  grid->addWidget(m_nameLabel, 0, 0);
  grid->addWidget(m_name, 0, 1, 1, 4);
  grid->addWidget(m_genderLabel, 1, 0);
  auto* genders = new QHBoxLayout;
  genders->addWidget(m_male);
  genders->addWidget(m_female);
  genders->addStretch();
  grid->addLayout(genders, 1, 1, 1, 4);
  grid->addWidget(m_birthDateLabel, 2, 0);
  grid->addWidget(m_birthDate, 2, 1, 1, 2);
  grid->addWidget(m_heightLabel, 3, 0);
  grid->addWidget(m_height, 3, 1);
  grid->addWidget(m_heightUnit, 3, 2);
  grid->addWidget(m_inches, 3, 3);
  grid->addWidget(m_inchesLabel, 3, 4);
  grid->addWidget(m_weightLabel, 4, 0);
  grid->addWidget(m_weight, 4, 1);
  grid->addWidget(m_weightUnit, 4, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_frame);

  connect(m_heightUnit, &QComboBox::currentIndexChanged, this, &ProfileUserForm::OnHeightUnitChosen);
  connect(m_weightUnit, &QComboBox::currentIndexChanged, this, &ProfileUserForm::OnWeightUnitChosen);
  // Both shown units must be set before LoadTexts, which selects the list entries and shows or
  // hides the inches by them.
  m_shownHeightUnit = CRegistrySetting::g_GetHeightUnit() == 1 ? 1 : 0;
  m_shownWeightUnit = CRegistrySetting::g_GetWeightUnit() == 1 ? 1 : 0;
  LoadTexts();
}

// May be called again while the form is in use: the unit lists are rebuilt on the shown units
// without running the handlers, and the typed numbers stay as they are.
void ProfileUserForm::LoadTexts() {
  m_frame->setTitle(LangText(IDS_USER_PROFILE));
  m_nameLabel->setText(LangText(IDS_USER_NAME_COLON));
  m_genderLabel->setText(LangText(IDS_GENDER_COLON));
  m_male->setText(LangText(IDS_MALE));
  m_female->setText(LangText(IDS_FEMALE));
  m_birthDateLabel->setText(LangText(IDS_BIRTH_DATE_COLON));
  m_inchesLabel->setText(LangText(IDS_UNIT_IN));
  m_weightLabel->setText(LangText(IDS_WEIGHT_COLON));
  FillUnitList(m_heightUnit, IDS_UNIT_CM, IDS_UNIT_FT, m_shownHeightUnit);
  FillUnitList(m_weightUnit, IDS_UNIT_KG, IDS_UNIT_POUND, m_shownWeightUnit);
  ShowInches(m_shownHeightUnit == 1);
}

void ProfileUserForm::SetMale(bool male) {
  m_male->setChecked(male);
  m_female->setChecked(!male);
}

void ProfileUserForm::SetBirthDate(const QDate& date) { m_birthDate->setDate(date); }

void ProfileUserForm::SetHeightCm(double cm) { WriteHeight(cm, HeightUnit()); }

void ProfileUserForm::SetWeightKg(double kg) {
  m_weight->setText(OneDecimal(WeightUnit() == 1 ? duUnits_C::KgToLbs(kg) : kg));
}

void ProfileUserForm::SetFieldsEnabled(bool enabled) {
  QWidget* const fields[] = {m_nameLabel, m_name, m_genderLabel, m_male, m_female,
                             m_birthDateLabel, m_birthDate, m_weightLabel, m_weight};
  for (QWidget* field : fields)
    field->setEnabled(enabled);
}

int32_t ProfileUserForm::HeightUnit() const { return m_heightUnit->currentData().toInt(); }
int32_t ProfileUserForm::WeightUnit() const { return m_weightUnit->currentData().toInt(); }

// The main field alone decides whether there is a height. In feet its fraction is dropped and
// empty inches count as 0: "5" with "11" is about 180.3 cm, while "5.5" with no inches is 5 feet,
// about 152.4 cm.
std::optional<double> ProfileUserForm::TypedHeightCm(int32_t unit) const {
  if (!NumberStart().match(m_height->text()).hasMatch()) return std::nullopt;
  if (unit != 1) return LeadingNumber(m_height->text());
  double cm = 0.0;
  duUnits_C::FeetInchesToCm(LeadingInteger(m_height->text()), LeadingNumber(m_inches->text()), cm);
  return cm;
}

// In feet, 180 cm is written as 5 and about 10.9 inches. In centimetres the inches field is left
// alone, and OnHeightUnitChosen clears it.
void ProfileUserForm::WriteHeight(double cm, int32_t unit) {
  if (unit != 1) {
    m_height->setText(OneDecimal(cm));
    return;
  }
  int32_t feet = 0;
  double inches = 0.0;
  duUnits_C::CmToFeetInches(cm, feet, inches);
  m_height->setText(QString::number(feet));
  m_inches->setText(OneDecimal(inches));
}

void ProfileUserForm::OnHeightUnitChosen(int index) {
  const int32_t unit = m_heightUnit->itemData(index).toInt();
  CRegistrySetting::g_SetHeightUnit(unit);
  duUnits_C::Instance().SetHeightUnit(unit);
  // The text is still in the old unit, so it is read with m_shownHeightUnit; this has to come
  // before the inches are cleared and the shown unit changes. Without a number the text stays,
  // though the setting has already changed.
  if (const std::optional<double> cm = TypedHeightCm(m_shownHeightUnit); cm && unit != m_shownHeightUnit)
    WriteHeight(*cm, unit);
  if (unit != 1) m_inches->clear();
  m_shownHeightUnit = unit;
  ShowInches(unit == 1);
}

void ProfileUserForm::OnWeightUnitChosen(int index) {
  const int32_t unit = m_weightUnit->itemData(index).toInt();
  CRegistrySetting::g_SetWeightUnit(unit);
  duUnits_C::Instance().SetWeightUnit(unit);
  // Converts only on a real change of unit: 70 kg becomes 154.3 pounds. The result is rounded to
  // one decimal, so switching back and forth can shift the value slightly.
  if (unit != m_shownWeightUnit && NumberStart().match(m_weight->text()).hasMatch()) {
    const double typed = LeadingNumber(m_weight->text());
    m_weight->setText(OneDecimal(unit == 1 ? duUnits_C::KgToLbs(typed) : duUnits_C::LbsToKg(typed)));
  }
  m_shownWeightUnit = unit;
}

void ProfileUserForm::ShowInches(bool show) {
  m_inches->setVisible(show);
  m_inchesLabel->setVisible(show);
}

std::optional<ProfileUserData_S> ProfileUserForm::Check(const std::function<void(uint32_t messageId)>& showMessage) {
  // The message comes before the focus, so with a modal box the field gets the focus once the box
  // is closed.
  const auto fail = [&](uint32_t messageId, QWidget* focus) {
    showMessage(messageId);
    if (focus) focus->setFocus();
    return std::nullopt;
  };
  ProfileUserData_S values;
  if (m_name->text().isEmpty()) return fail(IDS_NEED_NAME, m_name);
  values.name = utWString_C(reinterpret_cast<const char16_t*>(m_name->text().utf16()));
  // Equal states mean that neither button is checked, as in a new form before SetMale or a click.
  if (m_male->isChecked() == m_female->isChecked()) return fail(IDS_SELECT_GENDER, nullptr);
  values.male = m_male->isChecked();
  if (!m_birthDate->date().isValid()) return fail(IDS_BAD_BIRTH_DATE, nullptr);
  const QDate born = m_birthDate->date();
  values.birthDate = CSportDate(born.year(), born.month(), born.day());
  // The limit applies to the number as typed, before conversion, in either unit; 1 itself is
  // refused, and so is a text without a number, read as 0. Past this check TypedHeightCm finds a
  // number, so the fallback of 0 below is not reached.
  if (!(LeadingNumber(m_height->text()) > 1.0)) return fail(IDS_BAD_HEIGHT, m_height);
  values.heightCm = TypedHeightCm(HeightUnit()).value_or(0.0);
  const double weight = LeadingNumber(m_weight->text());
  // Compared as typed too, then converted: 150 pounds passes and is returned as about 68 kg.
  if (!(weight > 1.0)) return fail(IDS_BAD_WEIGHT, m_weight);
  values.weightKg = WeightUnit() == 1 ? duUnits_C::LbsToKg(weight) : weight;
  return values;
}
