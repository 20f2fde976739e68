/*
 * Shows the found lines in a table whose data lives in SelLineModel; the view adds the check
 * header, the drop-down for the sport type and the column widths. Fill turns the line list and the
 * current settings into rows, and edits then go through the delegate into the model. The setters
 * only store values, so they take effect at the next Fill.
 */
#include "velorit/ui/wizards/CWizardSelLineGridListWnd.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <array>

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "velorit/ui/wizards/SportTypeNames.h"
#include "WaitCursor.h"
#include "duUnits.h"

namespace {

// One width for each model column, starting with the narrow check box column.
constexpr std::array<int, SelLineModel::kColumnCount> kWidths{22, 80, 80, 80, 80, 100};

// The sport type cell's drop-down; the chosen index becomes the cell's value.
class SportTypeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems(SportTypeNames());
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const int chosen = static_cast<QComboBox*>(editor)->currentIndex();
    // A box with nothing chosen has index -1; the cell then keeps its sport type.
    if (chosen >= 0) model->setData(index, chosen, Qt::EditRole);
  }
};

// Minutes from UTC to the display time zone.
int32_t DisplayOffsetMinutes() {
  // The bias counts the minutes from local time to UTC, hence the minus sign. A bias of -60 gives
  // 60, or 120 with daylight saving on.
  const int32_t bias = CRegistrySetting::g_GetDispTimeZoneBias();
  return CRegistrySetting::g_GetDaylightSaving() != 0 ? 60 - bias : -bias;
}

}  // namespace

CWizardSelLineGridListWnd::CWizardSelLineGridListWnd(QWidget* parent)
    : QTableView(parent), m_model(new SelLineModel(this)), m_defaultSportType(CRegistrySetting::g_GetDefaultSportType()) {
  m_model->SetSportNames(SportTypeNames());
  setModel(m_model);
  auto* header = new CheckHeaderView(m_model, m_model, this);
  setHorizontalHeader(header);
  // Without this, the style's minimum could make the check box column wider than its 22 pixels.
  header->setMinimumSectionSize(kWidths[0]);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  // The view does not own its delegates; the parent given here deletes this one.
  setItemDelegateForColumn(1, new SportTypeDelegate(this));
  for (int column = 0; column < SelLineModel::kColumnCount; ++column)
    setColumnWidth(column, kWidths[static_cast<size_t>(column)]);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
}

void CWizardSelLineGridListWnd::Fill() {
  WaitCursor wait;
  duUnits_C& units = duUnits_C::Instance();
  // The units object is shared, so the setting is applied before any row's distance is formatted.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  const int32_t offset = DisplayOffsetMinutes();
  std::vector<SelLineRow_S> rows;
  // With no list set, the grid is simply emptied.
  if (m_lines) {
    for (utListNode_S* pos = m_lines->GetHeadPosition(); pos;) {
      vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
      rows.push_back({line, m_defaultCheck, m_defaultSportType, SelLineRowTexts(line, offset, units)});
    }
  }
  m_model->SetRows(std::move(rows), m_defaultCheck);
}

// The line list stays set, so a later Fill brings its rows back.
void CWizardSelLineGridListWnd::Clear() { m_model->SetRows({}, false); }
