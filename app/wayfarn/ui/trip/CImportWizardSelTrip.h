#pragma once

#include "wayfarn/ui/trip/CTripWizard.h"

class CImportWizard;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The trip page of the import wizard: a new trip by name, a stored trip, or a whole trip file.
// Leaving it makes or opens the trip and reads the logger into it (the import wizard's read).
class CImportWizardSelTrip : public CTripWizardPage {
 public:
  enum Mode : int { kNewTrip = 0, kExistingTrip = 1, kTripFile = 2 };

  explicit CImportWizardSelTrip(CImportWizard* wizard);

  int Mode() const { return m_mode; }
  void SetMode(int mode);
  // Fills the trip list from the workspace and chooses the first one whose name begins with the
  // active trip's.
  void FillTrips();

  QLineEdit* NameField() const { return m_name; }
  QComboBox* TripList() const { return m_trips; }
  QRadioButton* Radio(int mode) const;

  void OnSetActive() override;
  bool OnWizardNext() override;
  void OnKillActive() override;

 private:
  void ShowMode();
  // Makes or opens the trip of the mode; false keeps the page.
  bool PrepareTrip();

  CImportWizard* m_wizard;
  QRadioButton* m_newTrip;
  QLabel* m_nameLabel;
  QLineEdit* m_name;
  QRadioButton* m_existingTrip;
  QComboBox* m_trips;
  QRadioButton* m_tripFile;
  int m_mode = kExistingTrip;
};
