#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "wayfarn/ui/trip/CExportWizardFinishDlg.h"
#include "wayfarn/ui/trip/CExportWizardHtmlPreviewDlg.h"
#include "wayfarn/ui/trip/CExportWizardSelPhotoDlg.h"
#include "wayfarn/ui/trip/CExportWizardWelcomeDlg.h"
#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/ui/trip/CWizardSelTrack.h"
#include "utList.h"

class CPhoto;
struct vrkLine_C;

// The export wizard: the format, the tracks, the photos and a preview as the format needs, then the
// file, written through the project commands exportHtml, exportKMZ and exportTrack when the last
// page becomes current. The caller fills the track list, calls SetupSheet and runs it modally.
class CExportWizard : public CTripWizard {
  Q_OBJECT

 public:
  struct Hooks_S {
    // The file to write for a filter "description|patterns||" and default suffixes; empty after
    // Cancel. By default the save-file dialog.
    std::function<QString(const QString& filter, const QString& suffixes)> saveFile;
    // Asks for a trip file and writes the active trip into it.
    std::function<void()> exportTripFile;
    // Opens a file with the desktop's program for it. By default the desktop's service, none when
    // the environment holds KESTAV_NO_DESKTOP_OPEN.
    std::function<void(const QString& path)> openFile;
  };

  explicit CExportWizard(const QString& title, QWidget* parent = nullptr);

  void SetHooks(Hooks_S hooks);
  utList_C<vrkLine_C*>& TrackList() { return m_tracks; }
  // The type page and the track page; the other pages join when the type page is left.
  void SetupSheet();

  // Empties the list, then appends the tracks of the track page's ticked rows in row order; the count.
  int CollectTracks(utList_C<vrkLine_C*>& list) const;
  // Empties the list, then appends the photos the photo page chose, in order; the count.
  int CollectPhotos(std::vector<CPhoto*>& list) const;
  // Asks for the output file and writes it; Cancel ends the wizard. The last page shows the outcome.
  void RunExport();
  void ExportTripFile();
  const QString& OutputPath() const { return m_outputPath; }

  CExportWizardWelcomeDlg* WelcomePage() const { return m_welcome; }
  CWizardSelTrack* TrackPage() const { return m_trackPage; }
  CExportWizardSelPhotoDlg* PhotoPage() const { return m_photoPage; }
  CExportWizardHtmlPreviewDlg* PreviewPage() const { return m_previewPage; }
  CExportWizardFinishDlg* FinishPage() const { return m_finishPage; }

 protected:
  // Opens a written KMZ package when the last page offered it and its box is ticked.
  void OnFinish() override;

 private:
  // Runs the format's command on the output path; true when it wrote the file.
  bool WriteOutput(int format);

  Hooks_S m_hooks;
  CExportWizardWelcomeDlg* m_welcome;
  CWizardSelTrack* m_trackPage;
  CExportWizardSelPhotoDlg* m_photoPage;
  CExportWizardHtmlPreviewDlg* m_previewPage;
  CExportWizardFinishDlg* m_finishPage;
  utList_C<vrkLine_C*> m_tracks;
  QString m_outputPath;
};
