#pragma once

#include <QDialog>
#include <cstdint>

#include "wayfarn/commands/photoCmdObj.h"
#include "utWString.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Shift Photo Time": by how much and which way the shot times move, and which photos: all, the
// ones selected in the photo list, or those of one camera model. It only collects the values.
// Each field takes at most six digits; an empty field counts as 0.
class CShiftPhotoTimeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CShiftPhotoTimeDlg(QWidget* parent = nullptr);

  void UpdateLocalizedTexts();
  // The values as the photo commands take them (valid after OK).
  PhotoShift_S GetShift() const;

  bool m_bAddTime = true;
  int32_t m_nDays = 0;
  int32_t m_nHours = 0;
  int32_t m_nMinutes = 0;
  int32_t m_nSeconds = 0;
  int32_t m_nApplyTo = kShiftAllPhotos;
  utWString_C m_strCamera;

  QRadioButton* PlusButton() const { return m_plus; }
  QRadioButton* MinusButton() const { return m_minus; }
  QLineEdit* Field(int index) const { return m_fields[index]; }
  QRadioButton* ScopeButton(int scope) const { return m_scopes[scope]; }
  QComboBox* CameraBox() const { return m_camera; }
  QPushButton* OkButton() const { return m_ok; }

  static constexpr int kFieldDigits = 6;

 public slots:
  void accept() override;

 private:
  void SyncSignButtons();
  void SyncScopeButtons();

  QRadioButton* m_plus;
  QRadioButton* m_minus;
  QLineEdit* m_fields[4] = {};
  QLabel* m_units[4] = {};
  QGroupBox* m_scopeBox;
  QRadioButton* m_scopes[3] = {};
  QComboBox* m_camera;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
