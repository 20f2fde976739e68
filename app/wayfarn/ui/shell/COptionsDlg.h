#pragma once

#include <QDialog>
#include <cstdint>

#include "OptionsUnitGroups.h"
#include "wayfarn/toolCmdObj.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The modal "Options": units, track separation, photo time zone and matching, map edition and
// engine, display language. The engine and the language take effect at once; OK hands the rest
// to the "toolOptions" command.
class COptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit COptionsDlg(QWidget* parent = nullptr);
  ~COptionsDlg() override;
  COptionsDlg(const COptionsDlg&) = delete;
  COptionsDlg& operator=(const COptionsDlg&) = delete;

  // The record OK would hand on.
  OptionsParam_S Options() const;
  void accept() override;

  QComboBox* DistanceBox() const { return m_units.DistanceList(); }
  QComboBox* PhotoZoneBox() const { return m_photoZone; }
  QComboBox* LanguageBox() const { return m_language; }
  QCheckBox* PhotoDaylightBox() const { return m_photoDaylight; }
  QLineEdit* SeparateEdit() const { return m_units.SeparateEdit(); }
  QRadioButton* ChromeButton() const { return m_chrome; }
  QRadioButton* ExplorerButton() const { return m_explorer; }
  int32_t HubId() const { return m_hubId; }

 signals:
  // The display language changed: the main frame reloads its texts.
  void languageChanged();

 private:
  void LoadTexts();
  void OnEngineClicked(int32_t engine);
  void OnLanguagePicked(int index);

  OptionsUnitGroups m_units;
  QGroupBox* m_photoGroup;
  QLabel* m_photoZoneLabel;
  QComboBox* m_photoZone;
  QCheckBox* m_photoDaylight;
  QLabel* m_maxDiffLabel;
  QLineEdit* m_maxDiff;
  QLabel* m_maxDiffUnit;
  QLabel* m_groupLabel;
  QLineEdit* m_group;
  QLabel* m_groupUnit;
  QGroupBox* m_mapGroup;
  QCheckBox* m_china;
  QRadioButton* m_chrome;
  QRadioButton* m_explorer;
  QGroupBox* m_languageGroup;
  QLabel* m_languageLabel;
  QComboBox* m_language;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  int32_t m_hubId = 0;
};
