#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <initializer_list>

#include "IconMgr.h"
#include "NamedIconList.h"
#include "wayfarn/ui/photos/TripIconLists.h"

// A system icon pool of the test's own: a 16 x 16 picture under each name in folder/icon, with the
// pool and its image list read from there. False when a picture could not be written.
inline bool MakeIconPool(const std::filesystem::path& folder, std::initializer_list<const char*> names) {
  std::filesystem::create_directories(folder / "icon");
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (const char* name : names)
    if (!image.save(QString::fromStdString((folder / "icon" / name).string()), "PNG")) return false;
  SystemPoolIconMgr::Instance().SetFolder(utWString_C(folder.u16string().c_str()));
  SystemIconList().Load();
  return true;
}
