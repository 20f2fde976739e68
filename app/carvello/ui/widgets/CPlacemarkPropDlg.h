#pragma once

#include "carvello/ui/widgets/CPropDlgBase.h"
#include "carvello/PlanPropRecords.h"

class QComboBox;

// The placemark property dialog over its own copy of a placemark record: name, category and
// description are edited, the position is shown and the altitude looked up in the elevation
// tiles (stored in the copy). The route list shows while the current plan has routes.
class CPlacemarkPropDlg : public CPropDlgBase {
  Q_OBJECT

 public:
  explicit CPlacemarkPropDlg(const PlaceMarkProp_S& record, QWidget* parent = nullptr);

  const PlaceMarkProp_S& Record() const { return m_record; }
  QComboBox* CategoryList() const { return m_category; }
  QComboBox* RouteList() const { return m_routes; }
  QLabel* LatitudeText() const { return m_latitude; }
  QLabel* LongitudeText() const { return m_longitude; }
  QLabel* AltitudeText() const { return m_altitude; }

 protected:
  void CollectValues() override;

 private:
  // The ground's height from the elevation tiles, else the record's own, into the record and the
  // label.
  void ShowAltitude();

  PlaceMarkProp_S m_record;
  QComboBox* m_category;
  QComboBox* m_routes;
  QLabel* m_latitude;
  QLabel* m_longitude;
  QLabel* m_altitude;
};
