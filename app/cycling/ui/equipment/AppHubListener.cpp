#include "AppHubListener.h"

#include "utProgramHubs.h"

AppHubListener::AppHubListener(Handler handler) : m_handler(std::move(handler)) {
  m_id = GetAppMsgHub().Register(&AppHubListener::OnHub, this);
}

AppHubListener::~AppHubListener() { GetAppMsgHub().Unregister(m_id); }

void AppHubListener::Send(int32_t code, void* param) const { GetAppMsgHub().Broadcast(m_id, code, param); }

int32_t AppHubListener::OnHub(int32_t sender, int32_t code, void* param, void* self) {
  auto* listener = static_cast<AppHubListener*>(self);
  if (sender != listener->m_id && listener->m_handler) listener->m_handler(code, param);
  return 0;
}
