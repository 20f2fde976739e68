#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "utWString.h"

class CmyPOIDoc;
class QListWidget;
class QPushButton;

// The modal "Project Manager": the trips of the workspace with Open, Rename, Delete, Import and
// Export. In import mode it first imports the trip archives the user picks and is shown only when
// one was imported, with that trip selected.
class CPrjMgrDlg : public QDialog {
  Q_OBJECT

 public:
  // The archives to import (empty when cancelled) and the archive path of an export.
  using PickArchives = std::function<QStringList()>;
  using PickExportPath = std::function<QString(const QString& projectName)>;

  CPrjMgrDlg(CmyPOIDoc* document, QWidget* parent = nullptr);

  void SetImportMode(bool on) { m_importMode = on; }
  void SetPickers(PickArchives pickArchives, PickExportPath pickExportPath);
  // QDialog::Rejected without showing anything when import mode imported nothing.
  int exec() override;

  QListWidget* List() const { return m_list; }
  QPushButton* Button(int id) const;
  // Imports the picked archives in their order; the name of the last trip imported, else empty.
  QString ImportArchives();
  void FillList(const QString& wanted);
  void OpenSelected();
  void DeleteSelected();
  void RenameSelected();
  void ExportSelected();

  static constexpr int kOpen = 1035;
  static constexpr int kRename = 1036;
  static constexpr int kDelete = 1037;
  static constexpr int kImport = 1038;
  static constexpr int kExport = 1039;

 private:
  void UpdateButtons();
  QString SelectedName() const;

  CmyPOIDoc* m_document;
  QListWidget* m_list;
  QPushButton* m_buttons[5];
  PickArchives m_pickArchives;
  PickExportPath m_pickExportPath;
  QString m_nameToSelect;
  bool m_importMode = false;
};
