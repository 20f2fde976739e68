/*
 * Shows the records of one item and runs the dialogs that change them. Hub messages and the page's
 * own edits all end in Reload, which sets m_item and m_selected and then refreshes grid, totals
 * and buttons from them. Both pointers refer to objects of the data model, not owned here. Add,
 * Remove and Edit go through AfterChange, which also announces the change to the other windows.
 */
#include "velorit/ui/equipment/CEquipRecordTableDlg.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "velorit/ui/equipment/CEquipRecordGridListWnd.h"
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/EquipmentState.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"
#include "DeleteQuestion.h"

// The listener is the last member declared, so it registers once m_grid exists and is destroyed,
// and with that unregistered, before the other members.
CEquipRecordTableDlg::CEquipRecordTableDlg(QWidget* parent)
    : EquipListFrame(parent), m_grid(new CEquipRecordGridListWnd(this, this)), m_hub([this](int32_t code, utHubParam_C param) {
        OnHub(code, param);
      }) {
  SetGrid(m_grid);
  UpdateTexts();
  Reload(nullptr, nullptr);
}

void CEquipRecordTableDlg::UpdateTexts() {
  SetButtonTexts();
  m_grid->UpdateHeaderTexts();
  UpdateTotals(m_item);
}

// The members are set first because EnableRecordButtons reads them. Passing null for the record
// clears the selection kept here, and a null item disables all three buttons.
void CEquipRecordTableDlg::Reload(CSportEquipment* item, CSportMaintainRecord* select) {
  m_item = item;
  m_selected = select;
  m_grid->FillRecords(MaintainRecordsOf(item));
  m_grid->SelectRecord(select);
  UpdateTotals(item);
  EnableRecordButtons();
}

void CEquipRecordTableDlg::EnableRecordButtons() {
  addButton()->setEnabled(m_item != nullptr);
  removeButton()->setEnabled(m_item && m_selected);
  editButton()->setEnabled(m_item && m_selected);
}

void CEquipRecordTableDlg::UpdateTotals(CSportEquipment* item) {
  const std::vector<CSportMaintainRecord*> records = MaintainRecordsOf(item);
  countLabel()->setText(LangQString(EquipCountText(IDS_RECORD_COUNT, static_cast<int32_t>(records.size()))));
  costLabel()->setText(LangQString(EquipCostText(IDS_TOTAL_COST, RecordsTotalCost(records))));
}

// With focus false only the pointer is noted, for a grid that already stands on the row. The
// buttons keep their state until EnableRecordButtons is called.
void CEquipRecordTableDlg::SetSelectedRecord(CSportMaintainRecord* record, bool focus) {
  m_selected = record;
  if (focus) m_grid->SelectRecord(record);
}

void CEquipRecordTableDlg::AfterChange(CSportMaintainRecord* select) {
  CSportEquipment* item = m_item;
  // The listener drops the page's own broadcasts, so the Send below does not refresh this page and
  // it has to reload itself. The Send comes last, since other windows may answer it with messages
  // that reload this page again.
  Reload(item, select);
  EquipChange change{EquipChange::kChanged, item};
  m_hub.Send(kAppHubEquipmentChanged, change);
}

void CEquipRecordTableDlg::OnAdd() {
  if (!m_item) return;
  CEquipRecordInfoDlg dialog(IDS_ADD_RECORD, CEquipRecordInfoDlg::kAdd, m_item, nullptr, this);
  // GetRecord() returns the record that OK created, so the new row becomes the selected one.
  if (dialog.exec() == QDialog::Accepted) AfterChange(dialog.GetRecord());
}

void CEquipRecordTableDlg::OnRemove() {
  if (!m_selected) return;
  if (!AskToDelete(this, u"Velorit", IDS_DELETE_RECORD_ASK, {m_selected->GetName()})) return;
  {
    // The block limits the wait cursor to the deletion; filling the grid afterwards sets its own.
    WaitCursor wait;
    m_selected->DeleteFromDB();
  }
  // Null replaces the pointer to the deleted record in m_selected before anything can use it
  // again.
  AfterChange(nullptr);
  StoreConfirmedEdit(this);
}

void CEquipRecordTableDlg::OnEdit() {
  if (!m_item || !m_selected) return;
  CEquipRecordInfoDlg dialog(IDS_EDIT_RECORD, CEquipRecordInfoDlg::kEdit, m_item, m_selected, this);
  if (dialog.exec() == QDialog::Accepted) AfterChange(m_selected);
}

void CEquipRecordTableDlg::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubEquipmentChanged: {
      const auto* change = param.Get(kAppHubEquipmentChanged);
      if (!change) return;
      // The page switches to the announced item even if it was showing another one, and the record
      // selection is dropped.
      if (change->code == EquipChange::kAdded || change->code == EquipChange::kChanged) Reload(change->item, nullptr);
      // The tree may have announced the next item already; a removed item has no owner.
      if (change->code == EquipChange::kRemoved) Reload(m_item && m_item->GetOwner() ? m_item : nullptr, nullptr);
      return;
    }
    case kAppHubEquipmentSelected:
      if (param) Reload(param.Read(kAppHubEquipmentSelected), nullptr);
      return;
    case kAppHubSportDataChanged: {
      // Imported or removed activities change the distances since each record.
      const auto* change = param.Get(kAppHubSportDataChanged);
      // The item and its records are still the same objects here, so the selection can be kept;
      // other kinds of change leave the page alone.
      if (change && (change->kind == SportDataChange_S::kChanged || change->kind == SportDataChange_S::kActivityRemoved))
        Reload(m_item, m_selected);
      return;
    }
    case kAppHubUsersChanged:
      // The tree starts without a selection; the records of the user before must not stay.
      Reload(nullptr, nullptr);
      return;
    case kAppHubLanguageChanged:
      UpdateTexts();
      return;
    default:
      return;
  }
}
