#pragma once

#include <QString>

// The path of a picture in the "bitmap" folder of the program's install folder.
QString InstallBitmapPath(const char16_t* name);
