#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Dialogs made without a parent window belong to the program's window in front while a watch
// lives: each such dialog is shown centred over the active window (the main window when none is
// active) and is transient for it, so window managers place it there rather than over the
// hidden window that Qt names otherwise, at the screen's top-left corner. A dialog that was
// moved on purpose keeps its place. GUI thread only.
class DialogOwner : public QObject {
 public:
  explicit DialogOwner(QWidget* mainWindow);
  ~DialogOwner() override;

  DialogOwner(const DialogOwner&) = delete;
  DialogOwner& operator=(const DialogOwner&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace platform
