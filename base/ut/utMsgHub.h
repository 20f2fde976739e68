#pragma once

#include <cstdint>
#include <forward_list>

// Callback of a hub listener: (sender identifier, message code, parameter, user data). A broadcast
// hands back the result of the last listener it visits.
typedef int32_t (*utMsgHubCallback)(int32_t sender, int32_t code, void* param, void* user);

// Message hub: listeners register a callback with user data and get an identifier; a broadcast
// calls every other listener, newest first. Nodes are never freed while the hub lives; a cleared
// node is taken over by the next registration at its place in the list.
//
// Identifiers come from one process-wide counter shared by all hubs, start at 1 and are never
// handed out twice, so a stale identifier can never unregister or mute a later listener.
// A broadcast calls exactly the listeners that were registered when it started and are still
// registered when their turn comes; listeners registered during a broadcast wait for the next one.
// Used on the user-interface thread only.
class utMsgHub_C {
 public:
  utMsgHub_C() = default;
  utMsgHub_C(const utMsgHub_C&) = delete;
  utMsgHub_C& operator=(const utMsgHub_C&) = delete;

  int32_t Register(utMsgHubCallback callback, void* user);
  void Unregister(int32_t id);
  // Senders that are not listeners pass 0 or a negative identifier. Returns the result of the last
  // node walked past the sender (the oldest other one): 0 when that node's callback is cleared or
  // it registered during this broadcast, and 0 for a hub without other nodes.
  int32_t Broadcast(int32_t sender, int32_t code, void* param);
  // The views' one-call send: Broadcast with the same arguments, its result widened.
  intptr_t Send(int32_t sender, int32_t code, void* param) { return Broadcast(sender, code, param); }

 private:
  struct Node {
    int32_t id = 0;
    void* user = nullptr;
    utMsgHubCallback callback = nullptr;
    // Broadcast count when the listener registered; later broadcasts reach it.
    uint64_t since = 0;
  };

  std::forward_list<Node> nodes_;
  uint64_t broadcasts_ = 0;
};
