#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class CHistoryCombo;
class QFileSystemModel;
class QPushButton;
class QTreeView;

// The folder picker: a tree of folders only, the field "Folder name:" with the history of the
// folders chosen before (profile section "FolderHistory"), and OK, which accepts only a folder
// that exists. The tree follows a folder picked from the history; a folder picked in the tree shows
// in the field.
class CXFolderDialog : public QDialog {
  Q_OBJECT

 public:
  using Tell = std::function<void(const QString& text)>;
  static constexpr int kMaxHistory = 50;

  explicit CXFolderDialog(const QString& initialFolder = QString(), QWidget* parent = nullptr, Tell tell = {});

  // An empty title gives "Select Folder".
  void SetTitle(const QString& title);
  QString GetPath() const { return m_chosen; }
  void accept() override;

  CHistoryCombo* FolderBox() const { return m_folder; }
  QTreeView* Tree() const { return m_tree; }
  QPushButton* OkButton() const { return m_ok; }
  // Shows the folder in the tree and in the field.
  void OpenFolder(const QString& folder);

 private:
  void OnTreeChanged();
  void OnHistoryPicked(int index);

  QFileSystemModel* m_model;
  QTreeView* m_tree;
  CHistoryCombo* m_folder;
  QPushButton* m_ok;
  QString m_chosen;
  Tell m_tell;
};
