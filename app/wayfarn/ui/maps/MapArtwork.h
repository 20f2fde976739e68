#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The map window's own pictures, drawn in code: the selection marker behind a selected
// placemark, the default placemark icon, the cursors of the add and sketch modes and the icons of
// the window's buttons where the icon theme has none.
namespace MapArtwork {

enum class Picture {
  kSelectionMarker,  // 24 x 24
  kPlacemark,
  kZoomIn,
  kZoomOut,
  kUndo,
  kRedo,
  kSelectArea,
  kSelectAreaOn,
  kRemove,
  kProperty,
};

enum class Cursor { kAddPlacemark, kAddCalibrationPoint, kSketchRoute };

QPixmap Draw(Picture picture, int size);
QCursor MakeCursor(Cursor cursor);
// The theme's icon of that name, else the drawn picture.
QIcon ThemeIcon(const char* name, Picture fallback);

}  // namespace MapArtwork
