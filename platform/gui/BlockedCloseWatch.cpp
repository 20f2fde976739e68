#include "BlockedCloseWatch.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace platform {

namespace {

uint32_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const uint32_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

}  // namespace

BlockedCloseWatch::BlockedCloseWatch(QWidget* widget, std::function<void()> onRequest)
    : widget_(widget), onRequest_(std::move(onRequest)) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  protocolsAtom_ = Atom(x11->connection(), "WM_PROTOCOLS");
  deleteAtom_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
  if (protocolsAtom_ && deleteAtom_) qGuiApp->installNativeEventFilter(this);
}

BlockedCloseWatch::~BlockedCloseWatch() { qGuiApp->removeNativeEventFilter(this); }

bool BlockedCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !widget_ || !widget_->windowHandle()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->type != protocolsAtom_ || client->data.data32[0] != deleteAtom_) return false;
  QWindow* window = widget_->windowHandle();
  if (client->window != window->winId()) return false;
  // Only the requests Qt drops, for a window that an application-modal dialog blocks; the others
  // reach the widget's close handling as usual.
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal || modal == window || modal->modality() != Qt::ApplicationModal) return false;
  onRequest_();
  return true;
}

}  // namespace platform
