/*
 * Starts the program and runs its event loop. The string table and the display language are set
 * before the application object is built, and the callbacks through which the command objects
 * write pages and ask for tracks are in place before InitInstance runs.
 */
#include <QStandardPaths>
#include <QTimer>

#include "CMainFrame.h"
#include "CSelectTrackDlg.h"
#include "CTorvaneApp.h"
#include "DisplayLanguages.h"
#include "PageSchemes.h"
#include "ProgramStart.h"
#include "TravelStartup.h"
#include "TripPageExport.h"
#include "UserDataFolder.h"
#include "WayfarnStrings.h"
#include "gpsCmdObj.h"
#include "prjCmdObj.h"
#include "utProgramFolder.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Wayfarn"),
                               {QString::fromLatin1(kWayfarnArgumentUsage), QString::fromLatin1(kWayfarnArgumentLines)});
  InstallWayfarnStrings();
  ApplyWayfarnDisplayLanguage(LanguageIdOfLocale(QLocale::system()));

  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // utf16() points into the documents string, which must stay alive while the path is built from
  // it.
  CTorvaneApp::Folders_S folders{utWString_C(utGetProgramFolder()), UserDataFolder(u"Wayfarn"),
                                 utWString_C(reinterpret_cast<const char16_t*>(documents.utf16()))};
  CTorvaneApp app(QCoreApplication::arguments(), folders);
  // The frame is looked up when the wizard is run, not here, ahead of InitInstance.
  app.SetImportWizard([&app] { app.Frame()->RunCommand(33036); });
  prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  gpsCmdObj_C::Instance().SetTrackChooser([](utList_C<vrkLine_C*>& lines, std::vector<bool>& ticked) {
    CSelectTrackDlg dialog(&lines);
    dialog.SetLabelString(IDS_GPS_SELECT_TRACKS);
    // Cancelling leaves the caller's ticks untouched; accepting replaces them with one entry per
    // grid row.
    if (dialog.exec() != QDialog::Accepted) return false;
    ticked.clear();
    for (int row = 0; row < dialog.Grid()->RowCount(); ++row) ticked.push_back(dialog.Grid()->RowTicked(row));
    return true;
  });
  // Started from the event loop, so a quit request during a start-up dialog ends the program.
  QTimer::singleShot(0, &app, [&app] {
    if (!app.InitInstance()) QCoreApplication::exit(1);
  });
  const int code = start.app().exec();
  return app.ExitInstance(code);
}
