/*
 * Runs the save dialog on Qt's own widget dialog and takes the raw text of its name line as the
 * file name. Ask builds the dialog, opens it in the folder remembered for the kind and stores the
 * new folder after acceptance. Pressing Save ends in the accept override, which makes a path of
 * the text with TypedPath and then enters a folder, reports a missing one, or asks MayReplace.
 * Only the way past MayReplace keeps the path and closes the dialog as accepted, so the path is
 * set when Ask reads it.
 */
#include "SaveFileDialog.h"

#include "FileDialogColumns.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include "FileDialogFolder.h"
#include "XMessageBox.h"

namespace SaveFileDialog {

namespace {

// The extensions of a Qt filter's patterns ("*.htm" -> "htm"); patterns of any name give none.
QStringList Extensions(const QString& qtFilter) {
  QStringList extensions;
  // Only a parenthesised group at the end counts: "Web page (*.htm *.html)" captures "*.htm
  // *.html". Without one the capture is empty, and so is the list.
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^()]*)\\)\\s*$")).match(qtFilter);
  for (const QString& pattern : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The search for another star starts past the leading one, so "*.*" gives no extension.
    if (pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2 && pattern.indexOf(QLatin1Char('*'), 1) < 0)
      extensions << pattern.mid(2);
  }
  return extensions;
}

// The widget dialog, which hands back the line's text instead of the names it reads out of quotes.
class TypedNameDialog : public QFileDialog {
 public:
  TypedNameDialog(QWidget* parent, const QString& qtFilters) : QFileDialog(parent), m_filters(qtFilters) {
    // TypedName looks for the line edit of Qt's own dialog; without that widget the text would be
    // empty and accept would return at once.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(qtFilters);
  }
  const QString& Path() const { return m_path; }

  void accept() override {
    const QString typed = TypedName(*this);
    if (typed.isEmpty()) return;
    const QString path = TypedPath(directory().absolutePath(), typed, m_filters, selectedNameFilter());
    const QFileInfo file(path);
    if (file.isDir()) {
      // A folder is entered, not returned. The line is emptied because a relative name left there
      // would be looked up again inside the new folder: "maps" would become "maps/maps".
      setDirectory(path);
      findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clear();
      return;
    }
    if (!file.dir().exists()) {
      XMessageBox(this,
                  tr("The folder %1 does not exist.")
                      .arg(QDir::toNativeSeparators(file.absolutePath()))
                      .toStdU16String()
                      .c_str(),
                  windowTitle().toStdU16String().c_str(), XMB::kOk | XMB::kIconExclamation);
      return;
    }
    // A folder that is not there yet, typed with its separator: no file name to write.
    if (file.fileName().isEmpty() || !MayReplace(this, windowTitle(), file)) return;
    // Goes straight to QDialog, since QFileDialog's own accept would read the line again and take
    // quotes as a list of names.
    m_path = path;
    QDialog::accept();
  }

 private:
  QString m_filters;
  QString m_path;
};

}  // namespace

QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts go in pairs until an empty description: "Text (*.txt)|*.txt; *.text||" gives "Text
  // (*.txt *.text)" and stops at the empty third part. A last part without a partner is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString description = parts[i];
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

QString TypedPath(const QString& folder, const QString& typed, const QString& qtFilters, const QString& chosenFilter) {
  QString path = QDir::isAbsolutePath(typed) ? typed : QDir(folder).filePath(typed);
  // A typed folder stays the folder: the dialog opens it rather than write a file named by the
  // extension alone.
  if (typed.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir()) return path;
  const QString suffix = QFileInfo(typed).suffix();
  QStringList known;
  for (const QString& filter : qtFilters.split(QStringLiteral(";;"))) known << Extensions(filter);
  // An extension counts only when one of the offered filters has it. With "Web (*.htm)" chosen,
  // "a.HTM" stays, while "notes.v2" becomes "notes.v2.htm". A chosen filter of any name adds
  // nothing.
  if (suffix.isEmpty() || !known.contains(suffix, Qt::CaseInsensitive)) {
    const QStringList chosen = Extensions(chosenFilter);
    if (!chosen.isEmpty()) path += QLatin1Char('.') + chosen.front();
  }
  return path;
}

QString TypedName(const QFileDialog& dialog) {
  const auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return line ? line->text() : QString();
}

bool MayReplace(QWidget* dialog, const QString& title, const QFileInfo& file) {
  if (!file.exists()) return true;
  const QString question =
      QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
  // The second button, No, is the default, so Enter alone does not agree to the replacement.
  return XMessageBox(dialog, question.toStdU16String().c_str(), title.toStdU16String().c_str(),
                     XMB::kYesNo | XMB::kIconExclamation | XMB::kDefaultButton2) == XMB::kIdYes;
}

QString Ask(QWidget* parent, const QString& qtFilters, const QString& suggested, const QString& kind) {
  TypedNameDialog dialog(parent, qtFilters);
  dialog.setDirectory(FileDialogFolder(kind));
  if (!suggested.isEmpty()) dialog.selectFile(suggested);
  FitFileDialogColumns(dialog);
  // Cancel leaves before the folder is stored, so the remembered folder changes only with an
  // accepted path.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString path = dialog.Path();
  RememberFileDialogFolder(kind, path);
  return path;
}

}  // namespace SaveFileDialog
