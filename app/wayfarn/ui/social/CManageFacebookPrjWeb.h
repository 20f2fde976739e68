#pragma once

#include "wayfarn/ui/social/CFacebookWebPane.h"
#include "wayfarn/PageCommandTable.h"

// The browser of "Manage Uploaded Projects": logs in, then shows the page on which the web
// service lists the user's uploaded trips; deleting one is a page command carried out here.
class CManageFacebookPrjWeb : public CFacebookWebPane {
 public:
  explicit CManageFacebookPrjWeb(QWidget* dialog);

  bool OnPageCommand(const QString& text, int32_t* handled) override;
  void OnNavigateComplete(const QString& address) override;
  void Start() override;

  uint8_t OnUserDeletePrj(const utJsonValue_C& parameter);

  static const PageCmdEntry_S<CManageFacebookPrjWeb> kCommands[2];

 private:
  QWidget* m_dialog;
};
