#pragma once

#include <QString>

class QWidget;

// The save-file dialogs of the trip windows, from filters written as "description|patterns|...||"
// (patterns separated by "; ").
namespace SaveFileDialog {

// The Qt filter of such a filter: "description (pattern pattern);;..."; a description's own
// "(...)" is dropped, since Qt reads the patterns from the parentheses.
QString QtFilter(const QString& filter);
// Asks for a file to write: the folder must exist and an existing file is replaced only after the
// user agreed. A name without a suffix gets the first of the blank-separated default suffixes. Empty
// after Cancel.
QString Ask(QWidget* parent, const QString& filter, const QString& defaultSuffixes);

}  // namespace SaveFileDialog
