/*
 * Ties a window's callback to the application hub: the hub gets a static function plus this
 * object's address, which is why the object must not be copied.
 */
#include "velorit/ui/equipment/EquipHubListener.h"

#include "utProgramHubs.h"

EquipHubListener::EquipHubListener(Handler handler) : m_handler(std::move(handler)) {
  m_id = GetAppMsgHub().Register(&EquipHubListener::OnHub, this);
}

EquipHubListener::~EquipHubListener() { GetAppMsgHub().Unregister(m_id); }

int32_t EquipHubListener::OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* listener = static_cast<EquipHubListener*>(self);
  if (sender != listener->m_id && listener->m_handler) listener->m_handler(code, param);
  return 0;
}
