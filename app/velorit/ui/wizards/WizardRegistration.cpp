/*
 * Hooks the wizards and the location text into the main frame through plain functions. Each wizard
 * lives on the stack of its run function and ends with its modal loop.
 */
#include "velorit/ui/wizards/WizardRegistration.h"

#include "velorit/ui/wizards/CExportWizard.h"
#include "velorit/ui/wizards/CImportWizard.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/frame/DiruzeziDar.h"
#include "velorit/ui/mappage/MapPageHosts.h"

namespace {

void RunImportWizard(QWidget* owner) {
  const DiruzeziDar* app = DiruzeziDar::Instance();
  CImportWizard wizard(app && app->ReadLogFlag(), owner);
  wizard.exec();
}

// Does nothing without an active user. The track list is filled before exec, so the tracks are
// there when the wizard's pages need them.
void RunExportWizard(QWidget* owner) {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  CExportWizard wizard(owner);
  CSportTrackFilter filter;
  filter.Clear();
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(filter, tracks, false);
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
    wizard.GetTrackList().push_back(utList_C<CSportTrack*>::GetNext(pos));
  wizard.exec();
}

}  // namespace

void RegisterVeloritWizards() {
  CMainFrame::SetImportWizard(&RunImportWizard);
  CMainFrame::SetExportWizard(&RunExportWizard);
  // Looks up the application and frame at each call, since neither need exist at registration;
  // without them the text is dropped.
  MapPageHosts::Get().setLocationText = [](const QString& text) {
    if (DiruzeziDar* app = DiruzeziDar::Instance())
      if (CMainFrame* frame = app->MainFrame()) frame->SetLocationText(text);
  };
}
