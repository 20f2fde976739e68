#pragma once

#include <QImage>
#include <QSize>

// The picture made smaller to the size (no side larger than the picture's), each new pixel the
// average of the area of the picture it covers. All the work is done on the calling thread: Qt's
// own smooth scaling hands large pictures to its shared thread pool, which the workers of a run and
// the interface thread would then share. RGB32 without an alpha channel, premultiplied ARGB32 with
// one; a null picture for a size without area or a null picture.
QImage ScalePhotoDown(const QImage& picture, QSize size);
