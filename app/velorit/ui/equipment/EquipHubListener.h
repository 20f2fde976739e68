#pragma once

#include <cstdint>
#include <functional>

#include "utProgramHubs.h"

// A window's listener on the application hub: registered while the object lives, it hands every
// broadcast of another sender to the window's handler, and sends under the listener's id so that
// the window does not hear its own messages.
class EquipHubListener {
 public:
  using Handler = std::function<void(int32_t code, utHubParam_C param)>;

  explicit EquipHubListener(Handler handler);
  ~EquipHubListener();
  EquipHubListener(const EquipHubListener&) = delete;
  EquipHubListener& operator=(const EquipHubListener&) = delete;

  int32_t Id() const { return m_id; }
  template <typename Payload, typename... Value>
  void Send(utHubCode_T<Payload> code, const Value&... payload) const {
    GetAppMsgHub().Broadcast(m_id, code, payload...);
  }

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self);

  Handler m_handler;
  int32_t m_id = 0;
};
