#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "utWString.h"

class CSportTrack;
class QLabel;
class QLineEdit;
class QPushButton;
class SavedWindowPlace;

// "Select Track": the caller's tracks in a check-box grid; in merge mode also the name of the
// merged track. OK is disabled only in merge mode with no name and no ticked row. The caller reads
// the ticked rows and the name after OK; the dialog changes no track.
class CSelectTrackDlg : public QDialog {
 public:
  // The list must outlive the dialog.
  CSelectTrackDlg(const std::vector<CSportTrack*>* tracks, bool checkAll, QWidget* parent = nullptr);

  void SetMergeMode(bool merge) { m_merge = merge; }
  void SetPromptId(uint32_t id) { m_promptId = id; }
  void SetPreselection(const std::vector<CSportTrack*>* tracks) { m_grid->SetPreselection(tracks); }

  const std::vector<CheckRow_S>& GetRowChecks() const { return m_grid->RowChecks(); }
  // The ticked tracks in row order.
  std::vector<CSportTrack*> CheckedTracks() const;
  utWString_C GetMergedName() const { return m_mergedName; }

  CSelTrackGridListWnd* grid() const { return m_grid; }
  QLineEdit* nameEdit() const { return m_name; }
  QLabel* promptLabel() const { return m_prompt; }
  QPushButton* okButton() const { return m_ok; }

 protected:
  void showEvent(QShowEvent* event) override;
  void accept() override;

 private:
  void UpdateControls();

  QLabel* m_nameLabel;
  QLineEdit* m_name;
  QLabel* m_prompt;
  CSelTrackGridListWnd* m_grid;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  SavedWindowPlace* m_place = nullptr;
  bool m_merge = false;
  utWString_C m_mergedName;
  uint32_t m_promptId;
  const std::vector<CSportTrack*>* m_tracks;
  bool m_checkAll;
  bool m_started = false;
};
