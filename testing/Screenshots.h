#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>

// When VELORIT_SCREENSHOT_DIR is set, the widget as a picture there, for looking at by hand.
inline void KeepScreenshot(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("VELORIT_SCREENSHOT_DIR"))
    widget.grab().save(QString::fromLocal8Bit(folder) + u'/' + QString::fromLatin1(name));
}
