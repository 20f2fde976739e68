#include "FileDialogColumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "FileDialogFolder.h"

void FitFileDialogColumns(QFileDialog& dialog) {
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  for (int column = 1; column < details->header()->count(); ++column)
    details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QStringList AskOpenFileNames(QWidget* parent, const QString& kind, const QString& filter) {
  QFileDialog dialog(parent, QString(), FileDialogFolder(kind), filter);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  FitFileDialogColumns(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  RememberFileDialogFolder(kind, files.value(0));
  return files;
}

QString AskExistingFolder(QWidget* parent, const QString& title, const QString& kind) {
  const QString folder = QFileDialog::getExistingDirectory(parent, title, FileDialogFolder(kind));
  RememberFileDialogFolder(kind, folder);
  return folder;
}
