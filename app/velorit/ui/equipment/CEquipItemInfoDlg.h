#pragma once

#include "velorit/ui/equipment/EquipInfoDlg.h"

class CSportEquipment;
class QCheckBox;
class QGroupBox;

// The dialog of one equipment item, to add one (no item) or edit one: name, purchase date, price,
// brand and model, sport type, the expected life as a span and as a distance with its alarm
// switch, the elapsed time and distance, the in-use flag and the note. OK writes the fields the
// user changed and announces the item (hub code 304: added or changed).
class CEquipItemInfoDlg : public EquipInfoDlg {
 public:
  enum Mode_E : int { kAdd = 0, kEdit = 1 };

  CEquipItemInfoDlg(uint32_t captionId, int mode, CSportEquipment* item, QWidget* parent);

  CSportEquipment* item() const { return m_item; }
  QDateEdit* purchaseDateEdit() const { return m_purchaseDate; }
  EquipNumberEdit* priceEdit() const { return m_price; }
  QLineEdit* modelEdit() const { return m_model; }
  QComboBox* sportTypeList() const { return m_sportType; }
  QCheckBox* alarmBox() const { return m_alarm; }
  EquipNumberEdit* lifeNumberEdit() const { return m_lifeNumber; }
  QComboBox* lifeUnitList() const { return m_lifeUnit; }
  EquipNumberEdit* lifeDistanceEdit() const { return m_lifeDistance; }
  QLabel* distanceUnitLabel() const { return m_distanceUnit; }
  QLabel* elapsedTimeLabel() const { return m_elapsedTime; }
  QLabel* elapsedDistanceLabel() const { return m_elapsedDistance; }
  QCheckBox* inUseBox() const { return m_inUse; }

 protected:
  void OnOK() override;

 private:
  void FillFromItem();
  void UpdateTexts();
  void WriteFields(CSportEquipment& target) const;

  int m_mode;
  CSportEquipment* m_item;
  QLabel* m_purchaseDateLabel;
  QDateEdit* m_purchaseDate;
  QLabel* m_priceLabel;
  EquipNumberEdit* m_price;
  QLabel* m_modelLabel;
  QLineEdit* m_model;
  QLabel* m_sportTypeLabel;
  QComboBox* m_sportType;
  QGroupBox* m_lifeGroup;
  QCheckBox* m_alarm;
  QLabel* m_lifeDateLabel;
  EquipNumberEdit* m_lifeNumber;
  QComboBox* m_lifeUnit;
  QLabel* m_lifeDistanceLabel;
  EquipNumberEdit* m_lifeDistance;
  QLabel* m_distanceUnit;
  QLabel* m_elapsedTimeLabel;
  QLabel* m_elapsedTime;
  QLabel* m_elapsedDistanceLabel;
  QLabel* m_elapsedDistance;
  QCheckBox* m_inUse;
  int m_shownUnit = -1;
};
