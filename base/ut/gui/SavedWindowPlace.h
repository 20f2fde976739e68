#pragma once

#include <QObject>
#include <QRect>
#include <optional>

#include "utWString.h"

class QWidget;

// Keeps a resizable window's place and size in the program's profile: the value
// "<class name>-Saved-Position" of the profile section the program names at start, stored as the
// text "left,top,width,height". Made on a window, it puts the window at the saved place when one is
// stored and still meets a screen, and stores the place each time the window is hidden (closed,
// accepted or rejected). Without a profile section nothing is read or stored.
class SavedWindowPlace : public QObject {
 public:
  // The settings key (under the current user) of the program's profile section for window places, a
  // text that lives for the whole run; null stores nothing.
  static void SetProfileSection(const char16_t* keyPath);

  SavedWindowPlace(QWidget* window, const char16_t* className);

  // The saved place, when one is stored, reads as four numbers with a size and lies on a screen.
  std::optional<QRect> SavedPlace() const;
  void Save() const;

  // A place counts as on screen when it shares at least this many pixels each way with one.
  static constexpr int kMinVisible = 32;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
  utWString_C m_valueName;
};
