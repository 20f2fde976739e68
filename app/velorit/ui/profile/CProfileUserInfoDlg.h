#pragma once

#include <QWidget>
#include <cstdint>

#include "utMsgHub.h"

class CSportUser;
class CUserInfoWeb;

// Page 0 of the profile page's container: the information page of the selected user, written
// again when the display language or the units change.
class CProfileUserInfoDlg : public QWidget {
 public:
  explicit CProfileUserInfoDlg(QWidget* parent = nullptr);
  ~CProfileUserInfoDlg() override;

  void SetUser(CSportUser* user);
  CUserInfoWeb* browser() const { return m_web; }

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CUserInfoWeb* m_web;
  CSportUser* m_user = nullptr;
  int32_t m_listener = 0;
};
