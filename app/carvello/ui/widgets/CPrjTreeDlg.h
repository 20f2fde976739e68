#pragma once

#include <QWidget>
#include <cstdint>

#include "utMsgHub.h"

class CPNHyperLinkButton;
class CPrjTreeCtrl;

// The left pane: the project tree over the links New Project, Remove Current Project, Generate
// Mapping List and Upload Current Project, on white.
class CPrjTreeDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CPrjTreeDlg(QWidget* parent = nullptr);
  ~CPrjTreeDlg() override;

  CPrjTreeCtrl* Tree() const { return m_tree; }
  CPNHyperLinkButton* NewProjectLink() const { return m_newProject; }
  CPNHyperLinkButton* RemoveProjectLink() const { return m_removeProject; }
  CPNHyperLinkButton* MappingListLink() const { return m_mappingList; }
  CPNHyperLinkButton* UploadLink() const { return m_upload; }

  void UpdateButtonTexts();
  // Writes the current plan's mapping list as "mapping.txt" in a temporary folder and opens it;
  // the written file, empty without a current plan or when it could not be written.
  QString GenerateMappingList();

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);

  CPrjTreeCtrl* m_tree;
  CPNHyperLinkButton* m_newProject;
  CPNHyperLinkButton* m_removeProject;
  CPNHyperLinkButton* m_mappingList;
  CPNHyperLinkButton* m_upload;
  int32_t m_listenerId = 0;
};
