#pragma once

#include "carvello/ui/widgets/CPropDlgBase.h"
#include "carvello/PlanPropRecords.h"

class CColorButton;
class QComboBox;

// The route property dialog over its own copy of a line record; after OK the copy holds the name,
// colour, width and description the user left.
class CLinePropDlg : public CPropDlgBase {
  Q_OBJECT

 public:
  explicit CLinePropDlg(const LineProp_S& record, QWidget* parent = nullptr);

  const LineProp_S& Record() const { return m_record; }
  CColorButton* ColorButton() const { return m_color; }
  QComboBox* WidthList() const { return m_width; }
  QLabel* DistanceText() const { return m_distance; }

 protected:
  void CollectValues() override;

 private:
  LineProp_S m_record;
  CColorButton* m_color;
  QComboBox* m_width;
  QLabel* m_distanceLabel;
  QLabel* m_distance;
};
