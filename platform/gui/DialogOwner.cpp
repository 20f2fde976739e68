#include "DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform {

DialogOwner::DialogOwner(QWidget* mainWindow) : mainWindow_(mainWindow) { qApp->installEventFilter(this); }

DialogOwner::~DialogOwner() { qApp->removeEventFilter(this); }

bool DialogOwner::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes before the window is mapped: the window manager sees the owner.
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || dialog->parentWidget() || !dialog->windowHandle()) return false;
  QWidget* owner = QApplication::activeWindow();
  if (!owner || owner == dialog || !owner->isVisible()) owner = mainWindow_;
  if (!owner || owner == dialog || !owner->isVisible() || !owner->windowHandle()) return false;
  dialog->windowHandle()->setTransientParent(owner->windowHandle());
  if (dialog->testAttribute(Qt::WA_Moved)) return false;
  QRect place(QPoint(), dialog->frameGeometry().size());
  place.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect room = screen->availableGeometry();
    place.moveRight(std::min(place.right(), room.right()));
    place.moveBottom(std::min(place.bottom(), room.bottom()));
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
  }
  dialog->move(place.topLeft());
  // Placed for the owner, not by the caller: the next showing is placed again.
  dialog->setAttribute(Qt::WA_Moved, false);
  return false;
}

}  // namespace platform
