#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "wayfarn/ui/trip/CImportWizardSelTrip.h"
#include "wayfarn/ui/trip/CImportWizardWelcomeView.h"
#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/ui/trip/CWizardSelPhoto.h"
#include "wayfarn/ui/trip/CWizardSelTrack.h"
#include "utList.h"
#include "utWString.h"

class vrkProject_C;
struct vrkLine_C;

// The import wizard: the trip that receives the data, the logger read into it when the trip page is
// left, the tracks to keep (and clean of drift points), and a photo folder whose photos join the trip
// and get their positions. Finish keeps the ticked tracks; Cancel deletes every track the run read.
class CImportWizard : public CTripWizard {
  Q_OBJECT

 public:
  struct Hooks_S {
    // The document's save prompt; false after Cancel.
    std::function<bool()> saveIfModified;
    // Asks for a trip file and opens it as the trip.
    std::function<void()> openTripFile;
    // The drive's root ("E:/") of an attached removable-drive logger, empty when there is none.
    std::function<utWString_C()> findLoggerRoot;
    // The session files chosen on a logger drive; none after Cancel.
    std::function<std::optional<std::vector<utWString_C>>(const utWString_C& sessionRoot)> pickDriveLogs;
    // A photo folder; empty after Cancel.
    std::function<QString()> pickFolder;
  };

  explicit CImportWizard(const QString& title, QWidget* parent = nullptr);
  ~CImportWizard() override;

  void SetHooks(Hooks_S hooks);
  // The pages in the order welcome, trip, track, photo.
  void SetupSheet();

  // The trip page's work after the trip is ready: reads the logger into the active trip; the list
  // forgets a previous read of this run, whose tracks stay in their trip. False keeps the trip page.
  bool ReadTracks();
  bool SaveIfModified();
  void OpenTripFile();
  // The trip page made a new trip for this run in place of the trip open before (empty for none):
  // Cancel takes it back.
  void NoteNewTrip(const utWString_C& name, const utWString_C& before);
  // The tracks the last read made, in reading order.
  const utList_C<vrkLine_C*>& TrackList() const { return m_tracks; }

  CImportWizardWelcomeView* WelcomePage() const { return m_welcome; }
  CImportWizardSelTrip* TripPage() const { return m_tripPage; }
  CWizardSelTrack* TrackPage() const { return m_trackPage; }
  CWizardSelPhoto* PhotoPage() const { return m_photoPage; }

 protected:
  void OnFinish() override;
  void OnCancel() override;

 private:
  // Deletes the tracks of the last read from their trip when it is still open; true when any went.
  bool DeleteReadTracks();
  // Removes the trip this run made while it is still the open one, and opens the trip open before
  // again; true when it went.
  bool RemoveNewTrip();

  Hooks_S m_hooks;
  CImportWizardWelcomeView* m_welcome;
  CImportWizardSelTrip* m_tripPage;
  CWizardSelTrack* m_trackPage;
  CWizardSelPhoto* m_photoPage;
  utList_C<vrkLine_C*> m_tracks;
  // The trip the tracks were read into.
  vrkProject_C* m_readTrip = nullptr;
  utWString_C m_readTripName;
  utWString_C m_newTrip;
  utWString_C m_tripBefore;
};
