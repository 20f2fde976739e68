#include "FileDialogColumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void FitFileDialogColumns(QFileDialog& dialog) {
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  for (int column = 1; column < details->header()->count(); ++column)
    details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QStringList AskOpenFileNames(QWidget* parent, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, QString(), folder, filter);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  FitFileDialogColumns(dialog);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
