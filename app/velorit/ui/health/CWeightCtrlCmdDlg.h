#pragma once

#include <QWidget>

class CPNHyperLinkButton;

// The command pane of the weight control page: the links to the fitness goal wizard, the workout
// goal wizard and the health report export.
class CWeightCtrlCmdDlg : public QWidget {
 public:
  explicit CWeightCtrlCmdDlg(QWidget* parent = nullptr);

  // The captions of the two wizard links from the string table (the export link keeps its own).
  void UpdateTexts();
  void OnFitnessGoalSetting();
  void OnWorkoutGoalSetting();
  void OnExportReport();

  CPNHyperLinkButton* FitnessLink() const { return m_fitness; }
  CPNHyperLinkButton* WorkoutLink() const { return m_workout; }
  CPNHyperLinkButton* ExportLink() const { return m_export; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPNHyperLinkButton* m_fitness;
  CPNHyperLinkButton* m_workout;
  CPNHyperLinkButton* m_export;
};

// Runs the goal setting wizard of a mode (0 all pages, 1 fitness goal, 2 workout plan).
void RunGoalSettingWizard(int mode);
