/*
 * Turns maintenance records into grid rows and reports row actions to the owning record table.
 * Unlike the item grid it has no hub listener: it calls its owner directly and does nothing on a
 * click when there is none. EquipRecordRow supplies the rows, whose object pointers come back as
 * the selected record.
 */
#include "velorit/ui/equipment/CEquipRecordGridListWnd.h"

#include "velorit/ui/equipment/CEquipRecordTableDlg.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/EquipmentState.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageStrings.h"

namespace {

// The order must match the texts in EquipRecordRow: column 0 holds the icon, and the six texts
// fill columns 1 to 6.
const std::vector<EquipGridView::Column_S> kColumns = {
    {0, 22},
    {IDS_MAINTENANCE_RECORD, 150},
    {IDS_DATE, 140},
    {IDS_COST, 100},
    {IDS_ELAPSED_TIME, 150},
    {IDS_ELAPSED_DISTANCE, 150},
    {IDS_NOTE, 250},
};

}  // namespace

EquipGridRow_S EquipRecordRow(const CSportMaintainRecord& record, const duUnits_C& units) {
  EquipGridRow_S row;
  // The row's object pointer is not const, as the grid later hands the record out for editing;
  // this function itself changes nothing in it.
  row.object = const_cast<CSportMaintainRecord*>(&record);
  row.icon = RecordStateIcon(record);
  row.texts = {LangQString(record.GetName()),
               LangQString(EquipDateText(record.GetDate())),
               LangQString(EquipMoneyText(record.GetCost())),
               LangQString(EquipDaysText(record.GetDaysSince())),
               LangQString(EquipDistanceText(record.GetDistanceSince(), units)),
               LangQString(record.GetNote())};
  return row;
}

CEquipRecordGridListWnd::CEquipRecordGridListWnd(CEquipRecordTableDlg* owner, QWidget* parent)
    : EquipGridView(kColumns, -1, parent), m_owner(owner) {
  // The record is set first, so the table already knows its new selection when it updates the
  // buttons.
  SetReleaseHandler([this](void* record) {
    if (!m_owner) return;
    m_owner->SetSelectedRecord(static_cast<CSportMaintainRecord*>(record), false);
    m_owner->EnableRecordButtons();
  });
  // The clicked record is not passed on; which record is edited is left to the table's OnEdit.
  SetDoubleClickHandler([this](void*) {
    if (m_owner) m_owner->OnEdit();
  });
}

void CEquipRecordGridListWnd::FillRecords(const std::vector<CSportMaintainRecord*>& records) {
  FillFrom(records, &EquipRecordRow);
}

CSportMaintainRecord* CEquipRecordGridListWnd::GetSelectedRecord() const {
  return static_cast<CSportMaintainRecord*>(FocusedObject());
}

// Null keeps the present focus.
void CEquipRecordGridListWnd::SelectRecord(CSportMaintainRecord* record) {
  if (record) FocusObject(record);
}
