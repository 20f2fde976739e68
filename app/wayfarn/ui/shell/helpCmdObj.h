#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utWString.h"

// Wayfarn's help commands: "showUserManual", "showOnlineSupport", "showSoftwareUpdate" and
// "aboutProg". Addresses come from the suite's Bundle key with built-in fallbacks. Only http and
// https addresses and existing local files (a ".pdf" for the manual) are opened, never through a
// shell; the result's "return" says whether the open succeeded.
class helpCmdObj_C : public cmdObj_V {
 public:
  // Opens an address or a local file; false when nothing was opened.
  using Opener = std::function<bool(const QString& target, bool localFile)>;

  static helpCmdObj_C& Instance();
  void RegisterCommands() override;

  // None restores the desktop's opener.
  void SetOpener(Opener opener);
  // Tells the user why a manual or page did not open; by default a message box.
  void SetTell(std::function<void(const QString& text)> tell);
  // Runs the About dialog; by default a modal CAboutDlg.
  void SetAbout(std::function<void()> about) { m_about = std::move(about); }

  // The manual's path for a display language: the language's Bundle value when set, else
  // "Wayfarn-UsersManual.pdf" in the program folder.
  static utWString_C UserManualPath(uint16_t language, const utWString_C& programFolder);
  static utWString_C BundleText(const char16_t* name);

  cmdResult_S* ShowUserManual();
  cmdResult_S* ShowOnlineSupport();
  cmdResult_S* ShowSoftwareUpdate();
  cmdResult_S* AboutProg();

  static constexpr char16_t kSupportAddress[] = u"https://www.kestav.com/support/forum";
  static constexpr char16_t kUpdateAddress[] = u"https://www.kestav.com/download/logger-software";
  static constexpr char16_t kBundleKey[] = u"Software\\Kestav Applications\\Velorit\\Bundle";

 private:
  helpCmdObj_C();
  // Journals the call, does the work and stores status 1 with "return" telling whether it opened.
  cmdResult_S* Run(const char16_t* name, const std::function<bool()>& work);
  // The address, or the fallback when it is empty; the user is told why when it does not open.
  bool OpenAddress(const utWString_C& address, const char16_t* fallback);
  bool OpenLocalFile(const utWString_C& path, const char16_t* extension);

  Opener m_opener;
  std::function<void(const QString& text)> m_tell;
  std::function<void()> m_about;
  cmdResult_S m_outcome;
  bool m_registered = false;
};
