#pragma once

#include <QPixmap>

#include <cstdint>

// The pictures of the area map window, all our own drawing.
// The 32 x 32 icons of lap points by lap type (0 start and finish, 1 start, 2 finish, 3 split), in
// the standard set or the skiing pages' alternate set; also the buttons' and cursors' pictures.
QPixmap LapPointIcon(int32_t lapType, bool alternate);
// A 20 x 20 tool button picture: the symbol on a light rounded square.
QPixmap MapToolIcon(const QString& symbol);
