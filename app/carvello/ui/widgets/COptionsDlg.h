#pragma once

#include <QDialog>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Tools > Options: distance unit and coordinate form, stored on OK; display language and map
// engine, stored the moment they change. Each change is announced on the project hub, under a
// listener of its own that hears nothing.
class COptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit COptionsDlg(QWidget* parent = nullptr);
  ~COptionsDlg() override;

  int32_t ListenerId() const { return m_listenerId; }
  QComboBox* UnitList() const { return m_unitList; }
  QComboBox* LanguageList() const { return m_languageList; }
  QRadioButton* DmsRadio() const { return m_dms; }
  QRadioButton* DegreesRadio() const { return m_degrees; }
  QRadioButton* ChromeRadio() const { return m_chrome; }
  QRadioButton* ExplorerRadio() const { return m_explorer; }

  void accept() override;

 private:
  void SetTexts();
  void OnLatLongPressed(QRadioButton* pressed);
  void OnEnginePressed(QRadioButton* pressed);
  void OnLanguageChanged(int row);

  int32_t m_listenerId = 0;
  int32_t m_unit = 0;
  int32_t m_latLong = 0;
  int32_t m_engine = 0;
  QGroupBox* m_unitGroup;
  QLabel* m_unitLabel;
  QComboBox* m_unitList;
  QLabel* m_latLongLabel;
  QRadioButton* m_dms;
  QRadioButton* m_degrees;
  QGroupBox* m_languageGroup;
  QLabel* m_languageLabel;
  QComboBox* m_languageList;
  QLabel* m_engineLabel;
  QRadioButton* m_chrome;
  QRadioButton* m_explorer;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
