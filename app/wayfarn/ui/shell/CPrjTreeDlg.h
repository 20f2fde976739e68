#pragma once

#include <QWidget>
#include <cstdint>

#include "utMsgHub.h"

class CPrjTreeCtrl;
class CmyPOIDoc;
class QPushButton;
class QTreeWidgetItem;

// The trip tree pane of the main frame's left bar: every trip of the workspace under one root,
// the open one selected; selecting a trip opens it. Its links create, save, remove and rename
// trips. It follows the project hub's trip changes and language changes.
class CPrjTreeDlg : public QWidget {
  Q_OBJECT

 public:
  CPrjTreeDlg(CmyPOIDoc* document, QWidget* parent = nullptr);
  ~CPrjTreeDlg() override;
  CPrjTreeDlg(const CPrjTreeDlg&) = delete;
  CPrjTreeDlg& operator=(const CPrjTreeDlg&) = delete;

  CPrjTreeCtrl* Tree() const { return m_tree; }
  QPushButton* NewButton() const { return m_new; }
  QPushButton* SaveButton() const { return m_save; }
  QPushButton* RemoveButton() const { return m_remove; }
  QPushButton* RenameButton() const { return m_rename; }

  void FillTree();
  void UpdateButtons();
  void RemoveCurrentTrip();
  void RenameTrip();

 signals:
  // The document's New Project and Save Project commands.
  void newTripRequested();
  void saveTripRequested();

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void SetCaptions();
  void OnTripSelected(QTreeWidgetItem* item);
  void OpenTrip(const QString& name);
  void OnLabelEdited(QTreeWidgetItem* item, const QString& text);
  void SelectActive();

  CmyPOIDoc* m_document;
  CPrjTreeCtrl* m_tree;
  QPushButton* m_new;
  QPushButton* m_save;
  QPushButton* m_remove;
  QPushButton* m_rename;
  int32_t m_hubId = 0;
  bool m_filling = false;
};
