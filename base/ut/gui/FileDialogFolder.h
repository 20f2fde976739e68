#pragma once

#include <QString>

// The folder a file dialog opens in when its caller names none: the user's home folder, never the
// folder the process happened to be started in.
QString FileDialogFolder();
