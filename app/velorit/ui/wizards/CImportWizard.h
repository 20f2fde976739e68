#pragma once

#include <QTimer>
#include <QWizard>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "velorit/ui/wizards/ImportLogReader.h"
#include "utList.h"
#include "utWString.h"

class CDlgImportProgress;
class CImportWizardWelcomeView;
class CSportTrack;
class CWizardSelLine;
struct vrkLine_C;
class vrkProject_C;

// The import wizard: sport type and equipment, the log read on a worker behind the progress page,
// then the tracks found, of which Finish imports the checked ones for the active user and saves
// the sport database. The logger is cleared, when asked, only after the import was saved, so no
// log is lost to a failed save. Cancel (also Escape and the close box) stops the read, and the
// wizard closes once the worker ended; a failed read's error is shown after the worker ended. The
// read's track file goes with the wizard when no activity was imported from it.
class CImportWizard : public QWizard {
 public:
  enum PageId_E : int { kWelcomePage = 0, kProgressPage = 1, kSelectionPage = 2 };

  // readLogStart: the program was started to read the logger, so the reminder is not shown.
  explicit CImportWizard(bool readLogStart, QWidget* parent = nullptr);
  ~CImportWizard() override;

  // Imports the checked rows, removes drift points when asked, saves and announces the new
  // tracks; true when the sport database was saved, else the failure is told.
  bool ImportCheckedLines();
  // What saves the sport database (CSportDB::SaveAll unless replaced); 0 on success.
  void SetSaver(std::function<int32_t()> save) { m_save = std::move(save); }

  void accept() override;
  void reject() override;

  CImportWizardWelcomeView* WelcomePage() const { return m_welcome; }
  CDlgImportProgress* ProgressPage() const { return m_progress; }
  CWizardSelLine* SelectionPage() const { return m_selection; }
  const utList_C<vrkLine_C*>& Lines() const { return m_lines; }
  ImportLogReader& Reader() { return m_reader; }

 private:
  void StartRead();
  void OnReadTimer();
  void RemoveDrift(CSportTrack* track);
  // The read's track file keeps only the lines that became activities: the rows left unticked and
  // the lines of activities the user has already go.
  void DropLinesNotImported(vrkProject_C* project, const std::set<vrkLine_C*>& imported);
  // The points of every line the read made, those the user has already too: what the logger holds.
  int32_t ReadRecordCount() const;

  CImportWizardWelcomeView* m_welcome;
  CDlgImportProgress* m_progress;
  CWizardSelLine* m_selection;
  bool m_readLogStart;
  utList_C<vrkLine_C*> m_lines;
  utWString_C m_trackFile;
  ImportLogReader m_reader;
  QTimer m_readTimer;
  std::function<int32_t()> m_save;
  // Every ride the read offered became an activity at the last import.
  bool m_everyRideImported = false;
};
