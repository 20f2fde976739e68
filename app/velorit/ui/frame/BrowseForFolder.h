#pragma once

#include <QString>

class QWidget;

// Asks for a folder of the file system, starting at startFolder (or rootFolder when that is empty);
// true with the chosen path, false with the path emptied when cancelled.
bool BrowseForFolder(QString& path, const QString& title, QWidget* owner, const QString& rootFolder,
                     const QString& startFolder);
