#pragma once

#include "velorit/ui/dialogs/CProfileFormDlg.h"
#include "velorit/CSportDate.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "utWString.h"

// "Add New User": collects the data of a new user for its caller, in centimetres and kilograms.
class CAddNewUserDlg : public CProfileFormDlg {
 public:
  explicit CAddNewUserDlg(QWidget* parent = nullptr);

  // For the run that makes the program's first user: Cancel is disabled.
  void SetFirstUserMode();

  // Valid after the dialog ended with OK.
  utWString_C GetUserName() const { return m_values.name; }
  bool IsMale() const { return m_values.male; }
  double GetHeightCm() const { return m_values.heightCm; }
  double GetWeightKg() const { return m_values.weightKg; }
  // False, with the date left as it is, when no valid birth date was taken.
  bool GetBirthDate(CSportDate& date) const;
  // All of them, as the profile commands take them.
  const ProfileUserData_S& GetUserData() const { return m_values; }

 protected:
  void OnOk() override;

 private:
  ProfileUserData_S m_values;
};
