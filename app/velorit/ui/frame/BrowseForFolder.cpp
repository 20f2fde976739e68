/*
 * Runs Qt's folder dialog and tells a cancelled choice from a made one by the empty path Qt
 * returns.
 */
#include "velorit/ui/frame/BrowseForFolder.h"

#include <QFileDialog>

bool BrowseForFolder(QString& path, const QString& title, QWidget* owner, const QString& rootFolder,
                     const QString& startFolder) {
  const QString start = startFolder.isEmpty() ? rootFolder : startFolder;
  path = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
  return !path.isEmpty();
}
