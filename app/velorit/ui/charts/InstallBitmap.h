#pragma once

#include <QString>

class QImage;
class QWidget;

// The path of a picture in the "bitmap" folder of the program's install folder.
QString InstallBitmapPath(const char16_t* name);
// Loads that picture as PNG; a file that fails to load leaves the image empty and is reported in
// a "Fail to load <path>" box over the owner, opened once the current event is done.
bool LoadInstallPicture(QImage& image, const char16_t* name, QWidget* owner);
