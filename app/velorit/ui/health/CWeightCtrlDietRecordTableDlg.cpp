/*
 * Lets the user add and delete the foods of a record and set its calorie total. m_foods is the
 * model: OnAdd and OnDelete change it, call StoreConfirmedEdit and fill the grid from it again, so
 * a grid row is an index into Foods(). The name list follows Names() in the same way, which is how
 * a chosen name fills the other fields. The total reaches the record only in OnClose.
 */
#include "velorit/ui/health/CWeightCtrlDietRecordTableDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "velorit/ui/health/CDietRecordGridListWnd.h"
#include "velorit/CFoodRecord.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/ui/health/HealthNumbers.h"
#include "velorit/HealthStrings.h"
#include "LangText.h"
#include "velorit/ui/health/RefusedNumber.h"
#include "utList.h"

namespace {

// The foods are not copied: the result holds the pointers the database listed. GetNext returns the
// food at the position and moves the position on, so the loop has no step of its own.
std::vector<const CFoodRecord*> Catalogue() {
  utList_C<CFoodRecord*> foods;
  CSportDB::Instance().ListFoods(u"", foods);
  std::vector<const CFoodRecord*> out;
  for (utListNode_S* at = foods.GetHeadPosition(); at;) out.push_back(utList_C<CFoodRecord*>::GetNext(at));
  return out;
}

}  // namespace

// The widgets are created without a parent; the layouts hand them to the dialog or the group box,
// which then own them. The record may be null: adding and deleting then do nothing, and closing
// just accepts.
CWeightCtrlDietRecordTableDlg::CWeightCtrlDietRecordTableDlg(CSportDateRecord* record, QWidget* parent)
    : QDialog(parent),
      m_record(record),
      m_foods(record, Catalogue()),
      m_meal(new QComboBox),
      m_name(new QComboBox),
      m_quantity(new QLineEdit),
      m_calories(new QLineEdit),
      m_total(new QLineEdit),
      m_add(new QPushButton(LangText(IDS_ADD))),
      m_delete(new QPushButton(LangText(IDS_DELETE))),
      m_close(new QPushButton(LangText(IDS_CLOSE))),
      m_grid(new CDietRecordGridListWnd) {
  setWindowTitle(LangText(IDS_DIET_RECORD_TABLE));
  setSizeGripEnabled(true);
  // The kind is both the entry's position and its data: OnAdd reads the data, and OnSelchangeName
  // selects by position.
  for (int kind = 0; kind < 4; ++kind) m_meal->addItem(MealName(kind), kind);
  m_name->setEditable(true);
  // Enter must not insert the typed name as an entry, or the positions would no longer match
  // Names().
  m_name->setInsertPolicy(QComboBox::NoInsert);
  m_name->setMinimumWidth(160);

  auto* group = new QGroupBox(LangText(IDS_NEW_DIET_RECORD));
  auto* fields = new QGridLayout(group);
  fields->addWidget(m_meal, 0, 0);
  fields->addWidget(new QLabel(LangText(IDS_NAME_COLON)), 0, 1);
  fields->addWidget(m_name, 0, 2);
  fields->setColumnStretch(2, 1);
  auto* amounts = new QHBoxLayout;
  amounts->addWidget(new QLabel(LangText(IDS_QUANTITY_COLON)));
  amounts->addWidget(m_quantity);
  amounts->addWidget(new QLabel(LangText(IDS_CALORIES_COLON)));
  amounts->addWidget(m_calories);
  amounts->addWidget(new QLabel(QStringLiteral("KCal")));
  amounts->addWidget(m_add);
  fields->addLayout(amounts, 1, 0, 1, 3);

  auto* totals = new QHBoxLayout;
  totals->addWidget(m_delete);
  totals->addStretch();
  totals->addWidget(new QLabel(LangText(IDS_TOTAL_COLON)));
  totals->addWidget(m_total);
  totals->addWidget(new QLabel(QStringLiteral("KCal")));
  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::HLine);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(m_grid, 1);
  layout->addLayout(totals);
  layout->addWidget(separator);
  layout->addLayout(buttons);
  // Enter adds the food being typed. Close gives up autoDefault so that it does not become the
  // default button when it has the focus.
  m_add->setDefault(true);
  m_close->setAutoDefault(false);
  resize(560, 420);

  FillNameList();
  ShowFoods(-1);
  connect(m_add, &QPushButton::clicked, this, &CWeightCtrlDietRecordTableDlg::OnAdd);
  connect(m_delete, &QPushButton::clicked, this, &CWeightCtrlDietRecordTableDlg::OnDelete);
  connect(m_close, &QPushButton::clicked, this, &CWeightCtrlDietRecordTableDlg::OnClose);
  // Both activated and textEdited come from user action only, so filling the fields from code does
  // not call these slots.
  connect(m_name, &QComboBox::activated, this, &CWeightCtrlDietRecordTableDlg::OnSelchangeName);
  connect(m_quantity, &QLineEdit::textEdited, this, &CWeightCtrlDietRecordTableDlg::OnChangeQuantity);
}

void CWeightCtrlDietRecordTableDlg::FillNameList() {
  // Clearing the list also clears the typed text, so it is saved and put back. The index goes to
  // -1 because the first entry added to an empty box becomes current by itself.
  const QString typed = m_name->currentText();
  m_name->clear();
  for (const DietFood_S& food : m_foods.Names()) m_name->addItem(food.name);
  m_name->setCurrentIndex(-1);
  m_name->setEditText(typed);
}

void CWeightCtrlDietRecordTableDlg::ShowFoods(int focusRow) {
  m_grid->FillFoods(m_foods.Foods());
  m_grid->FocusRow(focusRow);
  // A total typed by hand is replaced by the sum whenever the foods are shown again.
  m_total->setText(HealthNumbers::OneDecimal(m_foods.Total()));
}

void CWeightCtrlDietRecordTableDlg::OnAdd() {
  if (!m_record || RefuseNonNumber(m_calories, IDS_A_CALORIE_COUNT, this)) return;
  DietFood_S food{m_meal->currentData().toInt(), m_name->currentText(), m_quantity->text(),
                  HealthNumbers::ReadReal(m_calories->text())};
  const std::optional<size_t> row = m_foods.Add(food);
  // No row means that the food was not added, so nothing is stored or redrawn.
  if (!row) return;
  StoreConfirmedEdit(this);
  FillNameList();
  ShowFoods(static_cast<int>(*row));
}

void CWeightCtrlDietRecordTableDlg::OnDelete() {
  const int row = m_grid->GetFocusedRow();
  // The order matters: the row is tested before the cast, since -1 would become a huge index, and
  // Remove runs last because it changes the list.
  if (!m_record || row < 0 || !m_foods.Remove(static_cast<size_t>(row))) return;
  StoreConfirmedEdit(this);
  ShowFoods(-1);
}

void CWeightCtrlDietRecordTableDlg::OnClose() {
  // A refused total keeps the dialog open.
  if (RefuseNonNumber(m_total, IDS_A_CALORIE_COUNT, this)) return;
  if (m_record) {
    // The field counts, not the sum of the foods: if the foods add up to 1250.0 and the user types
    // 1300, the record gets 1300.
    m_record->SetIntakeCalories(HealthNumbers::ReadReal(m_total->text()));
    StoreConfirmedEdit(this);
  }
  accept();
}

void CWeightCtrlDietRecordTableDlg::OnSelchangeName(int index) {
  if (index < 0 || index >= static_cast<int>(m_foods.Names().size())) return;
  const DietFood_S& food = m_foods.Names()[static_cast<size_t>(index)];
  // A food with a kind outside 0..3 leaves the chosen meal as it is.
  if (food.kind >= 0 && food.kind < 4) m_meal->setCurrentIndex(food.kind);
  m_quantity->setText(food.quantity);
  m_calories->setText(HealthNumbers::OneDecimal(food.calories));
}

void CWeightCtrlDietRecordTableDlg::OnChangeQuantity(const QString& text) {
  const int index = m_name->currentIndex();
  if (index < 0 || index >= static_cast<int>(m_foods.Names().size())) return;
  // The index can still point to an entry after the user has edited its name. If "Rice" was chosen
  // and changed to "Rice soup", the calories of "Rice" must not be used.
  if (m_foods.Names()[static_cast<size_t>(index)].name != m_name->currentText()) return;
  // When no calories can be worked out for the quantity, the field keeps its text.
  if (const auto calories = DietRecordFoods::CaloriesFor(m_foods.Names()[static_cast<size_t>(index)], text))
    m_calories->setText(HealthNumbers::OneDecimal(*calories));
}
