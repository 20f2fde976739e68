#include "dokka/ui/widgets/CDokkaApp.h"

#include "dokka/ui/widgets/CDokkaDlg.h"
#include "DesktopLanguage.h"
#include "dokka/DokkaStrings.h"
#include "dokka/IsLoggerOnPort.h"
#include "ProcessInfo.h"
#include "ProcessList.h"
#include "utUtf8Text.h"

CDokkaApp::CDokkaApp() = default;

CDokkaApp::~CDokkaApp() = default;

void CDokkaApp::SetupUiAdvancedOptions() {
  InstallDokkaStrings();
  SetLangStringLanguage(DesktopLanguage());
  ApplyDisplayLanguage();
}

bool CDokkaApp::InitInstance() {
  SetupUiAdvancedOptions();
  const char16_t* folder = m_sys.GetProgramFolder();
  m_pDlg = std::make_unique<CDokkaDlg>(CDokkaDlg::Services{
      IsLoggerOnPort, platform::listProcessNames, folder ? utToUtf8(folder) : std::string(),
      platform::programFilePath(), TakeRefusedPortNotice});
  m_pDlg->OnInitDialog();
  m_pDlg->hide();
  return true;
}

int CDokkaApp::ExitInstance(int exitCode) {
  m_pDlg.reset();
  return exitCode;
}
