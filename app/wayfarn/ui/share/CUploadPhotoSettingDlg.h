#pragma once

#include <array>
#include <string>
#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/CUploadPhotoItem.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

// The options page of the upload wizards: the upload list's photos on the left (70 per cent of the
// width) and the title, description and tags of the selected ones on the right. With several rows
// selected each field shows the value they share and a check box that enables it; a field's text is
// written into every selected item when it loses the focus (Enter in the title does so too). An
// item's title, description and position come from its photo the first time the page shows it.
class CUploadPhotoSettingDlg : public CTripWizardPage {
 public:
  enum Field : int { kTitle = 0, kDescription, kTags, kFieldCount };

  CUploadPhotoSettingDlg();

  // Lists the wizard's upload list.
  void FillPhotoList();
  // Counter, common values and check boxes of the current selection.
  void ShowSelection();

  QListWidget* List() const { return m_list; }
  QWidget* Edit(Field field) const { return m_edits[field]; }
  QCheckBox* Box(Field field) const { return m_boxes[field]; }
  QLabel* Counter() const { return m_counter; }
  QString EditText(Field field) const;

  void OnSetActive() override;
  void OnKillActive() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<CUploadPhotoItem*> SelectedItems() const;
  void WriteField(Field field);
  void SetEditText(Field field, const std::u16string& text);

  QListWidget* m_list;
  std::array<QCheckBox*, kFieldCount> m_boxes{};
  std::array<QWidget*, kFieldCount> m_edits{};
  QLabel* m_counter;
};

// The locr wizard's options page is the same page.
using CUploadLocrSettingDlg = CUploadPhotoSettingDlg;
