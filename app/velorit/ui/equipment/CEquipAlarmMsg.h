#pragma once

#include <QDialog>

class CSportEquipment;
class CSportMaintainRecord;
class QLabel;
class QPushButton;

// One due equipment alarm: the item (and for a record alarm the record), its limit and its
// current value. Edit opens the item or record dialog, OK switches the alarm off, "Remind me
// later" closes and changes nothing. Exactly one of item and record is given; neither is owned.
class CEquipAlarmMsg : public QDialog {
 public:
  CEquipAlarmMsg(CSportEquipment* item, QWidget* parent);
  CEquipAlarmMsg(CSportMaintainRecord* record, QWidget* parent);

  void OnEdit();
  void OnOK();

  QLabel* itemName() const { return m_itemName; }
  QLabel* recordNameLabel() const { return m_recordNameLabel; }
  QLabel* recordName() const { return m_recordName; }
  QLabel* limit() const { return m_limit; }
  QLabel* current() const { return m_current; }
  QPushButton* editButton() const { return m_edit; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* laterButton() const { return m_later; }

 private:
  CEquipAlarmMsg(CSportEquipment* item, CSportMaintainRecord* record, QWidget* parent);
  void ShowItemAlarm();
  void ShowRecordAlarm();
  void UpdateTexts();
  // The item the alarm belongs to: the given one, or the record's.
  CSportEquipment* AlarmItem() const;

  QLabel* m_itemNameLabel;
  QLabel* m_itemName;
  QLabel* m_recordNameLabel;
  QLabel* m_recordName;
  QLabel* m_limitLabel;
  QLabel* m_limit;
  QLabel* m_currentLabel;
  QLabel* m_current;
  QPushButton* m_edit;
  QPushButton* m_ok;
  QPushButton* m_later;
  CSportEquipment* m_item;
  CSportMaintainRecord* m_record;
};
