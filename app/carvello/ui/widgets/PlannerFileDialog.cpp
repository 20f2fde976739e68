/*
 * Runs Qt's file dialog from a remembered folder and records the chosen path for the next run.
 * StartFolder supplies the folder at construction, and Run executes the dialog. During that,
 * accept leaves ordinary names to Qt, but resolves and checks a name with a quote itself and
 * passes the path to Run in m_typed.
 */
#include "carvello/ui/widgets/PlannerFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "FileDialogColumns.h"
#include "FileDialogFolder.h"
#include "SaveFileDialog.h"
#include "XMessageBox.h"

namespace {

// The plan files (GPX and KML, opened and written) share one folder.
const QString kKind = QStringLiteral("PlanFiles");

QString StartFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return FileDialogFolder(kKind, !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

}  // namespace

PlannerFileDialog::PlannerFileDialog(QWidget* parent, const QString& filter)
    : QFileDialog(parent, QString(), StartFolder(), filter) {}

QString PlannerFileDialog::Run() {
  FitFileDialogColumns(*this);
  if (exec() != QDialog::Accepted) return {};
  const QString path = m_typed.isEmpty() ? selectedFiles().value(0) : m_typed;
  RememberFileDialogFolder(kKind, path);
  return path;
}

void PlannerFileDialog::accept() {
  const QString typed = SaveFileDialog::TypedName(*this);
  if (!typed.contains(u'"')) {
    QFileDialog::accept();
    return;
  }
  QString path = QDir(directory()).absoluteFilePath(typed);
  const bool saving = acceptMode() == QFileDialog::AcceptSave;
  // With the suffix gpx, a"b becomes a"b.gpx, while a"b.kml stays as typed. This comes before the
  // replace check, which must see the final name.
  if (saving && !defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += u'.' + defaultSuffix();
  const QFileInfo file(path);
  if (!saving && !file.isFile()) {
    XMessageBox(this, tr("%1\nFile not found.").arg(typed).toStdU16String().c_str(),
                windowTitle().toStdU16String().c_str(), XMB::kOk | XMB::kIconExclamation);
    return;
  }
  if (saving && !SaveFileDialog::MayReplace(this, windowTitle(), file)) return;
  m_typed = path;
  // Skips QFileDialog::accept, which would parse the quotes again.
  QDialog::accept();
}
