#pragma once

#include <QString>
#include <functional>

#include "wayfarn/ui/trip/CTripWizard.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The photo page of the import wizard: the folder whose photos join the trip, and whether their
// positions are written into them.
class CWizardSelPhoto : public CTripWizardPage {
 public:
  CWizardSelPhoto();

  // Asks for a folder; empty after Cancel.
  void SetFolderPicker(std::function<QString()> picker) { m_pickFolder = std::move(picker); }
  bool FolderWanted() const { return m_folderWanted; }
  bool WritePositions() const { return m_writePositions; }
  QString Folder() const;

  QCheckBox* FolderBox() const { return m_folderBox; }
  QLineEdit* FolderField() const { return m_folder; }
  QPushButton* BrowseButton() const { return m_browse; }
  QCheckBox* WriteBox() const { return m_writeBox; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  void ShowFlags();

  QCheckBox* m_folderBox;
  QLineEdit* m_folder;
  QPushButton* m_browse;
  QCheckBox* m_writeBox;
  std::function<QString()> m_pickFolder;
  bool m_folderWanted = true;
  bool m_writePositions = true;
};
