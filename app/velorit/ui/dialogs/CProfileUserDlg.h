#pragma once

#include "velorit/ui/dialogs/CProfileFormDlg.h"

class CSportUser;

// "Edit User Profile": shows a user's data and, on OK, stores the change through the profile
// commands for exactly that user. Without a user its fields are disabled and OK does nothing.
class CProfileUserDlg : public CProfileFormDlg {
 public:
  CProfileUserDlg(CSportUser* user, QWidget* parent);

 protected:
  void OnOk() override;

 private:
  CSportUser* m_user;
};
