#pragma once

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// The two groups the programs' Options dialogs share: the units (the distance unit, metric,
// imperial or nautical, and the latitude and longitude format) and the track (the gap in minutes
// that separates tracks). The texts come from the program's string table by the numbers it gives.
class OptionsUnitGroups {
 public:
  struct TextIds_S {
    uint32_t unitGroup;
    uint32_t distance;
    uint32_t metric;
    uint32_t imperial;
    uint32_t nautical;
    uint32_t latLong;
    uint32_t dms;
    uint32_t degrees;
    uint32_t trackGroup;
    uint32_t separateTracks;
    uint32_t minutes;
  };

  OptionsUnitGroups(QWidget* parent, const TextIds_S& ids);

  // The stored values: the distance unit (none selected outside 0-2), the latitude and longitude
  // format (0 degrees, minutes and seconds, 1 degrees) and the track gap.
  void Show(int32_t distanceUnit, int32_t latLongUnit, int32_t separateMinutes);
  // The texts in the display language.
  void SetTexts();
  // The distance unit selected, 0 when none is; 1 when degrees are chosen, else 0.
  int32_t DistanceUnit() const;
  int32_t LatLongUnit() const;

  QGroupBox* UnitGroup() const { return m_unitGroup; }
  QGroupBox* TrackGroup() const { return m_trackGroup; }
  QComboBox* DistanceList() const { return m_distance; }
  QLineEdit* SeparateEdit() const { return m_separate; }

 private:
  TextIds_S m_ids;
  QGroupBox* m_unitGroup;
  QLabel* m_distanceLabel;
  QComboBox* m_distance;
  QLabel* m_latLongLabel;
  QRadioButton* m_dms;
  QRadioButton* m_degrees;
  QGroupBox* m_trackGroup;
  QLabel* m_separateLabel;
  QLineEdit* m_separate;
  QLabel* m_separateUnit;
};
