#pragma once

#include <QString>
#include <QStringList>
#include <QWizard>

#include <cstdint>
#include <functional>
#include <vector>

class CExportWizardFinishDlg;
class CExportWizardHtmlPreviewDlg;
class CExportWizardWelcomeDlg;
class CSportTrack;
class CWizardSelTrack;
struct vrkLine_C;

// The export wizard: a file type, the tracks, a preview of the map page for the two page types,
// then the file; entering the last page runs the export through the project commands. The
// preview folders are private and removed when the wizard closes. The tracks are the caller's.
class CExportWizard : public QWizard {
 public:
  enum PageId_E : int { kWelcomePage = 0, kTrackPage = 1, kPreviewPage = 2, kFinishPage = 3 };

  // Asks for the output file of a type; an empty text cancels.
  using FileChooser = std::function<QString(QWidget* parent, int32_t type)>;
  // Opens a written KMZ file with the desktop's program.
  using FileOpener = std::function<void(const QString& path)>;

  explicit CExportWizard(QWidget* parent = nullptr);
  ~CExportWizard() override;

  std::vector<CSportTrack*>& GetTrackList() { return m_tracks; }
  int nextId() const override;
  void accept() override;
  // Closing removes the preview folders.
  void done(int result) override;

  // Asks for the file and runs the export: CExportWizardFinishDlg's outcome.
  int RunExport();
  // The lines of the checked tracks whose points can be read and the time offset of each (minutes
  // from UTC to its zone).
  std::vector<vrkLine_C*> GetCheckedLines(std::vector<int32_t>* offsets = nullptr) const;
  // The names of the checked tracks whose points cannot be read (no geometry or no point).
  QStringList UnreadableTracks() const;
  const QString& OutputPath() const { return m_outputPath; }
  const std::vector<QString>& PreviewFolders() const { return m_previewFolders; }

  void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
  void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }

  CExportWizardWelcomeDlg* WelcomePage() const { return m_welcome; }
  CWizardSelTrack* TrackPage() const { return m_trackPage; }
  CExportWizardHtmlPreviewDlg* PreviewPage() const { return m_preview; }
  CExportWizardFinishDlg* FinishPage() const { return m_finish; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RemovePreviews();
  // RunExport's work, with the wizard drawn.
  int Export();
  // A box of the text with the names and reasons of UnreadableTracks.
  void TellUnreadable(uint32_t textId, const QStringList& names);

  std::vector<CSportTrack*> m_tracks;
  QString m_outputPath;
  std::vector<QString> m_previewFolders;
  CExportWizardWelcomeDlg* m_welcome;
  CWizardSelTrack* m_trackPage;
  CExportWizardHtmlPreviewDlg* m_preview;
  CExportWizardFinishDlg* m_finish;
  FileChooser m_chooseFile;
  FileOpener m_openFile;
};
