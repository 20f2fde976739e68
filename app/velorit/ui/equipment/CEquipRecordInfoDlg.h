#pragma once

#include "velorit/ui/equipment/EquipInfoDlg.h"

class CSportEquipment;
class CSportMaintainRecord;
class QCheckBox;

// The dialog of one maintenance record of an item, to add one (no record) or edit one: name,
// date, cost, the alarm switch with a period and a distance since the record date, and the note.
// OK writes the fields the user changed into the record (a new one of the item when adding); the
// opener announces the change.
class CEquipRecordInfoDlg : public EquipInfoDlg {
 public:
  enum Mode_E : int { kAdd = 0, kEdit = 1 };

  CEquipRecordInfoDlg(uint32_t captionId, int mode, CSportEquipment* item, CSportMaintainRecord* record,
                      QWidget* parent);

  // The record written by OK, also a new one.
  CSportMaintainRecord* GetRecord() const { return m_record; }
  QDateEdit* dateEdit() const { return m_date; }
  EquipNumberEdit* costEdit() const { return m_cost; }
  QCheckBox* alarmBox() const { return m_alarm; }
  EquipNumberEdit* periodEdit() const { return m_period; }
  QComboBox* periodUnitList() const { return m_periodUnit; }
  EquipNumberEdit* distanceEdit() const { return m_distance; }
  QLabel* distanceUnitLabel() const { return m_distanceUnit; }

 protected:
  void OnOK() override;

 private:
  void FillFromRecord();
  void UpdateTexts();
  void WriteFields(CSportMaintainRecord& target) const;

  int m_mode;
  CSportEquipment* m_item;
  CSportMaintainRecord* m_record;
  QLabel* m_dateLabel;
  QDateEdit* m_date;
  QLabel* m_costLabel;
  EquipNumberEdit* m_cost;
  QCheckBox* m_alarm;
  QLabel* m_periodLabel;
  EquipNumberEdit* m_period;
  QComboBox* m_periodUnit;
  QLabel* m_distanceLabel;
  EquipNumberEdit* m_distance;
  QLabel* m_distanceUnit;
  int m_shownUnit = -1;
};
