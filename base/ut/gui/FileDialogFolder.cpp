#include "FileDialogFolder.h"

#include <QDir>

QString FileDialogFolder() { return QDir::homePath(); }
