#pragma once

#include <QString>

class QFileDialog;
class QFileInfo;
class QWidget;

// The save-file dialogs of Wayfarn's windows. A typed name is used as typed (quotes and all), in the
// folder the dialog shows unless it is an absolute path, and gets the chosen filter's extension
// when it ends in none of the dialog's extensions.
namespace SaveFileDialog {

// The Qt filter of a filter written as "description|patterns|...||" (patterns separated by "; "):
// "description (pattern pattern);;..."; a description's own "(...)" is dropped, since Qt reads the
// patterns from the parentheses.
QString QtFilter(const QString& filter);
// The file a typed name stands for: the folder, the Qt filters the dialog offers and the one chosen;
// a typed folder (an existing one, or any ending in "/") as it is.
QString TypedPath(const QString& folder, const QString& typed, const QString& qtFilters, const QString& chosenFilter);
// Asks for a file to write through Qt filters, starting with the suggested name in the last folder
// of the dialogs of that kind (FileDialogFolder): the folder must exist and an existing file is
// replaced only after the user agreed. Empty after Cancel.
QString Ask(QWidget* parent, const QString& qtFilters, const QString& suggested, const QString& kind);

// The text of a widget dialog's name line as typed, quotes and all (Qt's own reading takes quotes
// as a list of names); empty when the dialog has no such line.
QString TypedName(const QFileDialog& dialog);
// True when the file is not there yet or the user agreed to replace it, asked over the dialog.
bool MayReplace(QWidget* dialog, const QString& title, const QFileInfo& file);

}  // namespace SaveFileDialog
