#pragma once

#include <QDialog>

class CEquipCheckGridListWnd;
class CSportTrack;
class QDialogButtonBox;
class QGroupBox;
class QRadioButton;

// "Bound Equipment": which of the active user's equipment items were used in an activity, shown
// for the activity's sport type or for all types. OK binds exactly the ticked items, so items the
// view does not show lose their binding, then tells the views (302).
class CActivityBoundEquipDlg : public QDialog {
 public:
  // All equipment types are shown, the sport type name appears on the other view's button.
  explicit CActivityBoundEquipDlg(CSportTrack* track, QWidget* parent = nullptr);

  // Refills the grid from the activity's stored binding for the chosen view.
  void FillGrid();
  void OnTrackType();
  void OnAllTypes();
  void accept() override;

  CEquipCheckGridListWnd* Grid() const { return m_grid; }
  QRadioButton* TrackTypeButton() const { return m_trackType; }
  QRadioButton* AllTypesButton() const { return m_allTypes; }

 private:
  CSportTrack* m_track;
  QGroupBox* m_viewGroup;
  QRadioButton* m_trackType;
  QRadioButton* m_allTypes;
  CEquipCheckGridListWnd* m_grid;
  QDialogButtonBox* m_buttons;
};
