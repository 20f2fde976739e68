/*
 * Turns equipment items into grid rows and links the grid's focus to the application hub.
 * EquipItemRow builds one row, and the base class fills the grid with it and gives the row's
 * object pointer back as the focused object. Selection runs both ways: a released row is sent out
 * as a hub message, and an incoming message moves the focus.
 */
#include "velorit/ui/equipment/CEquipItemGridListWnd.h"

#include "velorit/ui/equipment/CEquipItemListDlg.h"
#include "velorit/CSportEquipment.h"
#include "velorit/EquipmentState.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritHubCodes.h"

namespace {

// The order must match the texts in EquipItemRow. Column 0 is the icon and has no text, so text n
// belongs to column n + 1: the empty eighth text (n = 7) falls on column 8, kInUseColumn, where
// the check box stands.
const std::vector<EquipGridView::Column_S> kColumns = {
    {0, 22},
    {IDS_ITEM_NAME, 150},
    {IDS_MODEL, 150},
    {IDS_PURCHASED_DATE, 140},
    {IDS_PRICE, 100},
    {IDS_MAINTENANCE_COST, 100},
    {IDS_ELAPSED_TIME, 150},
    {IDS_ELAPSED_DISTANCE, 150},
    {IDS_CURRENT_IN_USE, 150},
    {IDS_NOTE, 250},
};

}  // namespace

EquipGridRow_S EquipItemRow(CSportEquipment& item, const duUnits_C& units) {
  EquipGridRow_S row;
  row.object = &item;
  row.icon = ItemStateIcon(item);
  row.checked = item.IsInUse();
  row.texts = {LangQString(item.GetName()),
               LangQString(item.GetModelName()),
               LangQString(EquipDateText(item.GetPurchaseDate())),
               LangQString(EquipMoneyText(item.GetPrice())),
               LangQString(EquipMoneyText(MaintenanceCost(item))),
               LangQString(EquipDaysText(item.GetDaysInUse())),
               LangQString(EquipDistanceText(item.GetUsedDistance(), units)),
               QString(),
               LangQString(item.GetNote())};
  return row;
}

CEquipItemGridListWnd::CEquipItemGridListWnd(CEquipItemListDlg* owner, QWidget* parent)
    : EquipGridView(kColumns, kInUseColumn, parent), m_owner(owner), m_hub([this](int32_t code, utHubParam_C param) {
        if (code == kAppHubEquipmentSelected) SelectEquipment(param.Read(kAppHubEquipmentSelected));
      }) {
  SetReleaseHandler([this](void* item) { Announce(item); });
  // The edit can refill the grid, because the owner list reloads on the change it broadcasts. The
  // announcement therefore uses the pointer passed in, not the row that was clicked.
  SetDoubleClickHandler([this](void* item) {
    if (m_owner) m_owner->OnEdit();
    Announce(item);
  });
}

void CEquipItemGridListWnd::FillItems(const std::vector<CSportEquipment*>& items) {
  FillFrom(items, &EquipItemRow);
}

CSportEquipment* CEquipItemGridListWnd::GetSelectedEquipment() const {
  // The cast is valid because the rows of this grid come from EquipItemRow, which stores a
  // CSportEquipment pointer as the object.
  return static_cast<CSportEquipment*>(FocusedObject());
}

// Null leaves the focus where it is; it does not clear the selection.
void CEquipItemGridListWnd::SelectEquipment(CSportEquipment* item) {
  if (item) FocusObject(item);
}

void CEquipItemGridListWnd::Announce(void* item) {
  m_hub.Send(kAppHubEquipmentSelected, static_cast<CSportEquipment*>(item));
}
