/*
 * Translates the "|"-separated filters into Qt's form and runs a modal save dialog with them.
 */
#include "SaveFileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace SaveFileDialog {

QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Takes description and patterns in pairs. "Text|*.txt||" splits into "Text", "*.txt" and two
  // empty parts, so the empty description ends the loop.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString description = parts[i];
    // Strips only a group at the very end: "Text (*.txt)" becomes "Text".
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QString patterns = parts[i + 1];
    // "*.jpg; *.jpeg" leaves two blanks here, which simplified() below reduces to one.
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

QString Ask(QWidget* parent, const QString& filter, const QString& defaultSuffixes) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QtFilter(filter));
  dialog.setDefaultSuffix(defaultSuffixes.section(QLatin1Char(' '), 0, 0));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace SaveFileDialog
