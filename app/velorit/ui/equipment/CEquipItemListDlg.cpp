/*
 * Lists the active user's equipment with its totals and runs the add, edit and remove commands.
 * The commands do not touch the grid: they change the data, a broadcast follows, and OnHub answers
 * it with Reload. Reload is thus the one place that refills rows, focus, totals and button states
 * together. Add and edit leave the broadcast to the item dialog, while remove sends its own.
 */
#include "velorit/ui/equipment/CEquipItemListDlg.h"

#include <QLabel>
#include <QPushButton>

#include "velorit/ui/equipment/CEquipItemGridListWnd.h"
#include "velorit/ui/equipment/CEquipItemInfoDlg.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "DeleteQuestion.h"
#include "velorit/EquipmentState.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "velorit/EquipmentTree.h"
#include "LangText.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"

// The listener is built after m_grid, so the grid exists before any hub message can arrive.
CEquipItemListDlg::CEquipItemListDlg(QWidget* parent)
    : EquipListFrame(parent), m_grid(new CEquipItemGridListWnd(this, this)), m_hub([this](int32_t code, utHubParam_C param) {
        OnHub(code, param);
      }) {
  SetGrid(m_grid);
  UpdateTexts();
  Reload(CSportObj::kAllSportTypes, nullptr);
}

std::vector<CSportEquipment*> CEquipItemListDlg::ShownItems() const {
  return EquipmentOf(CSportDB::Instance().GetActiveUser(), m_sportType);
}

// Reads the owner through the pointer, so the item must still be a live object even when it no
// longer belongs to the user.
CSportEquipment* CEquipItemListDlg::Kept(CSportEquipment* item) {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  return item && user && item->GetOwner() == user ? item : nullptr;
}

// The totals are redone as well because their captions are part of the count and cost texts.
void CEquipItemListDlg::UpdateTexts() {
  SetButtonTexts();
  m_grid->UpdateHeaderTexts();
  UpdateTotals(ShownItems());
}

// The rows must be filled before the selection, which needs the item's row to exist. A null
// selection leaves the focus as the fill left it, and for that reason the buttons follow the
// grid's actual focus and not the argument.
void CEquipItemListDlg::Reload(int32_t sportType, CSportEquipment* select) {
  // Without a user the list is empty and keeps its sport type.
  if (CSportDB::Instance().GetActiveUser()) m_sportType = sportType;
  const std::vector<CSportEquipment*> items = ShownItems();
  m_grid->FillItems(items);
  m_grid->SelectEquipment(select);
  UpdateTotals(items);
  EnableItemButtons(m_grid->GetSelectedEquipment() != nullptr);
}

void CEquipItemListDlg::UpdateTotals(const std::vector<CSportEquipment*>& items) {
  countLabel()->setText(LangQString(EquipCountText(IDS_ITEM_COUNT, static_cast<int32_t>(items.size()))));
  costLabel()->setText(LangQString(EquipCostText(IDS_TOTAL_COST, EquipmentTotalCost(items))));
}

void CEquipItemListDlg::EnableItemButtons(bool enable) {
  removeButton()->setEnabled(enable);
  editButton()->setEnabled(enable);
}

// The dialog's result can be ignored: on OK it broadcasts the new item, and OnHub reloads the list
// and selects it.
void CEquipItemListDlg::OnAdd() {
  CEquipItemInfoDlg dialog(IDS_ADD_EQUIPMENT_ITEM, CEquipItemInfoDlg::kAdd, nullptr, this);
  dialog.exec();
}

void CEquipItemListDlg::OnRemove() {
  CSportEquipment* item = m_grid->GetSelectedEquipment();
  if (!item) return;
  if (!AskDefaultNo(this, u"Velorit", LoadLangString(IDS_DELETE_ITEM_ASK))) return;
  // The owner is tested after the answer, directly before the deletion, so an item that is not the
  // active user's is left alone.
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user || item->GetOwner() != user) return;
  {
    WaitCursor wait;
    item->DeleteFromDB();
  }
  // The item pointer is null because the item has just been deleted; listeners must go by the code
  // alone.
  EquipChange change{EquipChange::kRemoved, nullptr};
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentChanged, change);
  StoreConfirmedEdit(this);
}

void CEquipItemListDlg::OnEdit() {
  CSportEquipment* item = m_grid->GetSelectedEquipment();
  if (!item) return;
  CEquipItemInfoDlg dialog(IDS_EDIT_EQUIPMENT_ITEM, CEquipItemInfoDlg::kEdit, item, this);
  dialog.exec();
}

// The reloads here go back to all sport types, whatever type was listed before.
void CEquipItemListDlg::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubUsersChanged:
      Reload(CSportObj::kAllSportTypes, nullptr);
      return;
    case kAppHubSportDataChanged: {
      const auto* change = param.Get(kAppHubSportDataChanged);
      // Changed or removed activities can alter the distance and time in use, so the rows are
      // rebuilt with the present selection kept. Other kinds of activity change are ignored.
      if (change && (change->kind == SportDataChange_S::kChanged || change->kind == SportDataChange_S::kActivityRemoved))
        Reload(CSportObj::kAllSportTypes, m_grid->GetSelectedEquipment());
      return;
    }
    case kAppHubEquipmentChanged: {
      const auto* change = param.Get(kAppHubEquipmentChanged);
      if (!change) return;
      if (change->code == EquipChange::kAdded || change->code == EquipChange::kChanged)
        Reload(CSportObj::kAllSportTypes, change->item);
      // The tree may have announced the next selection already; it stays when it still exists.
      if (change->code == EquipChange::kRemoved) Reload(CSportObj::kAllSportTypes, Kept(m_grid->GetSelectedEquipment()));
      return;
    }
    case kAppHubEquipmentSelected:
      // An empty parameter leaves the buttons alone, while a parameter holding a null item
      // disables them.
      if (param) EnableItemButtons(param.Read(kAppHubEquipmentSelected) != nullptr);
      return;
    case kAppHubLanguageChanged:
      UpdateTexts();
      return;
    default:
      return;
  }
}
