#pragma once

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace testsupport {

// The ways a user closes a dialog that is busy: its Cancel button, the Escape key, its close box.
enum class CloseWay { kCancelButton, kEscape, kCloseBox };

inline constexpr CloseWay kCloseWays[] = {CloseWay::kCancelButton, CloseWay::kEscape, CloseWay::kCloseBox};

inline const char* CloseWayName(CloseWay way) {
  switch (way) {
    case CloseWay::kCancelButton:
      return "Cancel";
    case CloseWay::kEscape:
      return "Escape";
    case CloseWay::kCloseBox:
      return "close box";
  }
  return "";
}

// Closes the shown dialog as the user would, the input arriving at its window as the window
// system's does (through the application's event filters, then on to the widgets); false when it
// has no window or no visible button captioned Cancel.
inline bool CloseAsUser(QDialog& dialog, CloseWay way) {
  QWindow* window = dialog.windowHandle();
  if (window == nullptr) return false;
  switch (way) {
    case CloseWay::kCancelButton:
      for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel")) {
          const QPointF at = button->mapTo(&dialog, button->rect().center());
          const QPointF global = dialog.mapToGlobal(at);
          QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
          QCoreApplication::sendEvent(window, &press);
          QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
          QCoreApplication::sendEvent(window, &release);
          return true;
        }
      }
      return false;
    case CloseWay::kEscape: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(window, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(window, &release);
      return true;
    }
    case CloseWay::kCloseBox: {
      QCloseEvent close;
      QCoreApplication::sendEvent(window, &close);
      return true;
    }
  }
  return false;
}

}  // namespace testsupport
