#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Qt's own file dialog gives its Size, Type and Date columns fixed widths that cut longer texts
// ("878.5 KiB" shows as "878...KiB"); these follow their contents. A desktop's dialog has no such
// view and is left as it is.
void FitFileDialogColumns(QFileDialog& dialog);
// The existing files the user picks through the Qt filter, starting in the last folder of the
// dialogs of that kind (FileDialogFolder); empty after Cancel.
QStringList AskOpenFileNames(QWidget* parent, const QString& kind, const QString& filter);
// The existing folder the user picks, starting in the last folder of that kind; empty after Cancel.
QString AskExistingFolder(QWidget* parent, const QString& title, const QString& kind);
