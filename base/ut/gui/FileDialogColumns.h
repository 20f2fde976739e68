#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Qt's own file dialog gives its Size, Type and Date columns fixed widths that cut longer texts
// ("878.5 KiB" shows as "878...KiB"); these follow their contents. A desktop's dialog has no such
// view and is left as it is.
void FitFileDialogColumns(QFileDialog& dialog);
// The existing files the user picks in the folder through the Qt filter; empty after Cancel.
QStringList AskOpenFileNames(QWidget* parent, const QString& folder, const QString& filter);
