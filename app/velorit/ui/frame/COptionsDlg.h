#pragma once

#include <QDialog>
#include <QLocale>

#include <cstdint>
#include <functional>

#include "OptionsUnitGroups.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Options dialog: distance unit, latitude and longitude format, the gap that separates tracks,
// the display language and map engine (both applied at once), and the workspace folder, whose
// change restarts the program on OK.
class COptionsDlg : public QDialog {
 public:
  // The language table of the list: identifier and text, in list order.
  struct Language_S {
    uint16_t id;
    const char* text;
  };
  static const Language_S kLanguages[8];

  // Restarts the program after a new workspace was stored; true when a new instance started (the
  // default then ends this process at once). Tests put a stub in.
  static void SetRestartLauncher(std::function<bool()> launcher);
  // The language the list selects for a stored DisplayLanguage (0: from the desktop's language).
  static uint16_t LanguageToSelect(uint16_t stored, QLocale::Language desktop);
  // A track gap text as the stored minutes: a whole number of at least 1, else the current value.
  static int32_t TrackGapMinutes(const QString& text, int32_t current);

  explicit COptionsDlg(QWidget* parent = nullptr);
  ~COptionsDlg() override;

  void accept() override;

  QComboBox* LanguageList() const { return m_language; }
  QComboBox* DistanceList() const { return m_units.DistanceList(); }
  QLineEdit* TrackGapEdit() const { return m_units.SeparateEdit(); }
  QLineEdit* WorkspaceEdit() const { return m_workspace; }
  QRadioButton* EngineRadio(int engine) const { return engine == 0 ? m_chrome : m_explorer; }

 private:
  void SetTexts();
  void OnLanguageChosen(int row);
  void OnEngineClicked(int engine);
  void OnBrowse();

  OptionsUnitGroups m_units;
  QGroupBox* m_languageGroup = nullptr;
  QLabel* m_languageLabel = nullptr;
  QComboBox* m_language = nullptr;
  QRadioButton* m_chrome = nullptr;
  QRadioButton* m_explorer = nullptr;
  QLabel* m_workspaceLabel = nullptr;
  QLineEdit* m_workspace = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  int32_t m_hubId = 0;
};
