#pragma once

#include <QDir>
#include <QString>

// The folder each kind of file dialog opens in: the folder of what the user chose last in a dialog
// of that kind (kept in the user's settings from run to run), else the fallback (the user's home
// folder, never the folder the process happened to be started in). A remembered folder that is gone
// counts as none.
QString FileDialogFolder(const QString& kind, const QString& fallback = QDir::homePath());
// Remembers where the chosen file lies (a chosen folder itself) for the dialogs of that kind; an
// empty choice (a cancelled dialog) changes nothing.
void RememberFileDialogFolder(const QString& kind, const QString& chosen);
