#include "PlannerFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include "FileDialogColumns.h"

namespace {

QString& LastFolder() {
  static QString folder;
  return folder;
}

QString StartFolder() {
  if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

PlannerFileDialog::PlannerFileDialog(QWidget* parent, const QString& filter)
    : QFileDialog(parent, QString(), StartFolder(), filter) {}

QString PlannerFileDialog::Run() {
  FitFileDialogColumns(*this);
  if (exec() != QDialog::Accepted) return {};
  const QString path = m_typed.isEmpty() ? selectedFiles().value(0) : m_typed;
  if (!path.isEmpty()) LastFolder() = QFileInfo(path).absolutePath();
  return path;
}

void PlannerFileDialog::accept() {
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = edit ? edit->text() : QString();
  if (!typed.contains(u'"')) {
    QFileDialog::accept();
    return;
  }
  QString path = QDir(directory()).absoluteFilePath(typed);
  const bool saving = acceptMode() == QFileDialog::AcceptSave;
  if (saving && !defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += u'.' + defaultSuffix();
  const QFileInfo file(path);
  if (!saving && !file.isFile()) {
    QMessageBox::warning(this, windowTitle(), tr("%1\nFile not found.").arg(typed));
    return;
  }
  if (saving && file.exists() &&
      QMessageBox::warning(this, windowTitle(),
                           tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  m_typed = path;
  QDialog::accept();
}
