/*
 * Puts a window at the rectangle stored in the settings and writes the rectangle back each time
 * the window hides. The section is shared by the whole program and has to be set before the first
 * object is made, or that window is not moved. The value name comes from the class name alone, so
 * windows given the same one share a place.
 */
#include "SavedWindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <atomic>

#include "CSettingKey.h"

namespace {

std::atomic<const char16_t*> g_section{nullptr};

bool OnSomeScreen(const QRect& place) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    // Each screen is measured alone: a window 40 pixels wide with 20 on each of two screens counts
    // as off screen.
    const QRect shared = screen->availableGeometry().intersected(place);
    if (shared.width() >= SavedWindowPlace::kMinVisible && shared.height() >= SavedWindowPlace::kMinVisible)
      return true;
  }
  return false;
}

std::optional<QRect> ParsePlace(const utWString_C& text) {
  const QStringList parts = QString::fromUtf16(text.GetStr(), text.GetLength()).split(u',');
  if (parts.size() != 4) return std::nullopt;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // Left and top may be negative, as on a screen left of the main one; only the size must be
  // positive.
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

void SavedWindowPlace::SetProfileSection(const char16_t* keyPath) { g_section = keyPath; }

SavedWindowPlace::SavedWindowPlace(QWidget* window, const char16_t* className)
    : QObject(window), m_window(window), m_valueName(className) {
  m_valueName.Append(u"-Saved-Position");
  if (const std::optional<QRect> place = SavedPlace()) m_window->setGeometry(*place);
  m_window->installEventFilter(this);
}

std::optional<QRect> SavedWindowPlace::SavedPlace() const {
  // Read once, so the null test and the use see the same pointer.
  const char16_t* section = g_section;
  if (!section) return std::nullopt;
  const std::optional<QRect> place =
      ParsePlace(CSettingKey(section, platform::RegKey::currentUser()).GetText(m_valueName.GetStr()));
  if (!place || !OnSomeScreen(*place)) return std::nullopt;
  return place;
}

void SavedWindowPlace::Save() const {
  const char16_t* section = g_section;
  if (!section) return;
  // Without the window frame, just as setGeometry takes it, so the place does not drift from one
  // save to the next.
  const QRect place = m_window->geometry();
  const QString text =
      QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
  CSettingKey(section, platform::RegKey::currentUser())
      .SetText(m_valueName.GetStr(), utWString_C(reinterpret_cast<const char16_t*>(text.utf16())));
}

bool SavedWindowPlace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Hide) Save();
  return QObject::eventFilter(watched, event);
}
