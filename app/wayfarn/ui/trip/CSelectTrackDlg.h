#pragma once

#include <QDialog>
#include <cstdint>

#include "wayfarn/ui/trip/CSelTrackGridListWnd.h"

class QLabel;
class QPushButton;

// "Select Track": the caller's tracks in the track check grid under the caller's instruction, all
// ticked; OK is enabled while at least one row is ticked. After OK the caller reads the grid's ticked
// rows; the dialog changes no track. Keeps its size and place in the program profile.
class CSelectTrackDlg : public QDialog {
 public:
  // The list must outlive the dialog.
  explicit CSelectTrackDlg(const utList_C<vrkLine_C*>* tracks, QWidget* parent = nullptr);

  // The string number of the instruction (236 unless set).
  void SetLabelString(uint32_t id);
  CSelTrackGridListWnd* Grid() const { return m_grid; }
  QPushButton* OkButton() const { return m_ok; }
  QLabel* Label() const { return m_label; }

 private:
  void UpdateOkButton();

  QLabel* m_label;
  CSelTrackGridListWnd* m_grid;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
