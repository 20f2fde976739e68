#pragma once

#include <QFileDialog>
#include <QString>

// The planner's open and save dialog: it opens in the folder of the last file chosen in this run
// (the user's documents folder at first), and takes a typed name with a '"' in it as it stands,
// where Qt's own dialog reads quotes as a list of names.
class PlannerFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  PlannerFileDialog(QWidget* parent, const QString& filter);

  // The chosen path once the dialog ran; empty when cancelled.
  QString Run();

 protected:
  void accept() override;

 private:
  QString m_typed;
};
