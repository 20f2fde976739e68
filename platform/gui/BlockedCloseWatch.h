#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace platform {

// Qt drops the window system's request to close a window that a modal dialog blocks, so the
// user's close box does nothing while the dialog is up. While a watch lives, such a request for
// its widget's window calls the watch's callback instead (X11; elsewhere the watch never calls).
// GUI thread only.
class BlockedCloseWatch : public QAbstractNativeEventFilter {
 public:
  BlockedCloseWatch(QWidget* widget, std::function<void()> onRequest);
  ~BlockedCloseWatch() override;

  BlockedCloseWatch(const BlockedCloseWatch&) = delete;
  BlockedCloseWatch& operator=(const BlockedCloseWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> widget_;
  std::function<void()> onRequest_;
  uint32_t protocolsAtom_ = 0;
  uint32_t deleteAtom_ = 0;
};

}  // namespace platform
