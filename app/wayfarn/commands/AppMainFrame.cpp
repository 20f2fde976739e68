/*
 * Keeps the main window in a QPointer, which turns null when Qt destroys the widget.
 */
#include "wayfarn/commands/AppMainFrame.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& Frame() {
  static QPointer<QWidget> frame;
  return frame;
}
}  // namespace

QWidget* GetAppMainFrame() { return Frame().data(); }

void SetAppMainFrame(QWidget* frame) { Frame() = frame; }
