/*
 * Shows equipment in a table with a check box per row, and optionally a column telling which items
 * are in use. The view passes Fill and Clear on to its model, which keeps each item's pointer in
 * its row; Items and Checked read those pointers back in row order. The model adds just the in-use
 * column and leaves the other cells to CheckRowsModel.
 */
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"

#include <QHeaderView>

#include <algorithm>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportEquipment.h"
#include "velorit/EquipmentStrings.h"
#include "LangText.h"
#include "WaitCursor.h"
#include "duUnits.h"

namespace {

constexpr int kBoxWidth = 22;
constexpr int kTextWidth = 150;
// Column 0 is the check box, 1 the name, 2 the model name and 3 the in-use state.
constexpr int kInUseColumn = 3;

QString Q(const utWString_C& text) { return QString::fromStdU16String(text.GetStr()); }

}  // namespace

EquipCheckRowsModel::EquipCheckRowsModel(QObject* parent) : CheckRowsModel({}, parent) {}

void EquipCheckRowsModel::Fill(const std::vector<CSportEquipment*>& items, const std::vector<CSportEquipment*>& bound,
                               bool showInUse) {
  m_showInUse = showInUse;
  QStringList headers{LangText(IDS_ITEM_NAME), LangText(IDS_MODEL)};
  if (showInUse) headers << LangText(IDS_CURRENT_IN_USE);
  // The in-use header comes and goes, so the column count can change and attached views must
  // reset.
  beginResetModel();
  SetHeaders(headers);
  endResetModel();
  std::vector<CheckRow_S> rows;
  for (CSportEquipment* item : items) {
    // Items are matched by pointer, so bound must hold the same objects as items, not equal
    // copies.
    const bool checked = std::find(bound.begin(), bound.end(), item) != bound.end();
    // The third text stays empty because data() answers for that column.
    rows.push_back({item, checked, {Q(item->GetName()), Q(item->GetModelName()), QString()}});
  }
  SetRows(std::move(rows), false);
}

void EquipCheckRowsModel::Clear() {
  SetRows({}, false);
  beginResetModel();
  SetHeaders({});
  endResetModel();
}

QVariant EquipCheckRowsModel::data(const QModelIndex& index, int role) const {
  if (m_showInUse && index.isValid() && index.column() == kInUseColumn && index.row() < rowCount()) {
    if (role != Qt::CheckStateRole) return {};
    // The state is read from the item at each request, not copied by Fill, so the items must
    // outlive their rows.
    const auto* item = static_cast<const CSportEquipment*>(Rows()[static_cast<size_t>(index.row())].data);
    return item->IsInUse() ? Qt::Checked : Qt::Unchecked;
  }
  return CheckRowsModel::data(index, role);
}

CEquipCheckGridListWnd::CEquipCheckGridListWnd(QWidget* parent)
    : QTableView(parent), m_model(new EquipCheckRowsModel(this)) {
  setModel(m_model);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  horizontalHeader()->setMinimumSectionSize(kBoxWidth);
  horizontalHeader()->setStretchLastSection(true);
}

void CEquipCheckGridListWnd::Fill(const std::vector<CSportEquipment*>& items,
                                  const std::vector<CSportEquipment*>& bound, bool showInUse) {
  const WaitCursor wait;
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  m_model->Fill(items, bound, showInUse);
  setColumnWidth(0, kBoxWidth);
  // The last column stretches to the table's edge, so this width in effect holds for those before
  // it.
  for (int column = 1; column < m_model->columnCount(); ++column) setColumnWidth(column, kTextWidth);
}

void CEquipCheckGridListWnd::Clear() { m_model->Clear(); }

std::vector<CSportEquipment*> CEquipCheckGridListWnd::Items() const {
  std::vector<CSportEquipment*> items;
  for (const CheckRow_S& row : m_model->Rows()) items.push_back(static_cast<CSportEquipment*>(row.data));
  return items;
}

std::vector<CSportEquipment*> CEquipCheckGridListWnd::Checked() const {
  std::vector<CSportEquipment*> items;
  for (const CheckRow_S& row : m_model->Rows())
    if (row.checked) items.push_back(static_cast<CSportEquipment*>(row.data));
  return items;
}
