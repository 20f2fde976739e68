#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>

namespace testsupport {

// A map tile a local server hands out: 256 x 256 pixels of one colour, as PNG bytes.
inline std::string TilePng(QColor colour) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The pixels of the image whose red, green and blue differ from the colour's by tolerance at most
// in sum.
inline int ColourPixels(const QImage& image, QColor colour, int tolerance = 40) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
              std::abs(p.blue() - colour.blue()) <=
          tolerance)
        ++count;
    }
  return count;
}

}  // namespace testsupport
