#include "utMsgHub.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_lastListenerId{0};

}  // namespace

int32_t utMsgHub_C::Register(utMsgHubCallback callback, void* user) {
  Node* node = nullptr;
  for (Node& candidate : nodes_) {
    if (candidate.callback == nullptr) {
      node = &candidate;
      break;
    }
  }
  if (node == nullptr) node = &nodes_.emplace_front();
  node->id = ++g_lastListenerId;
  node->user = user;
  node->callback = callback;
  node->since = broadcasts_;
  return node->id;
}

void utMsgHub_C::Unregister(int32_t id) {
  for (Node& node : nodes_) {
    if (node.id == id) node.callback = nullptr;
  }
}

int32_t utMsgHub_C::Deliver(int32_t sender, int32_t code, utHubParam_C param) {
  const uint64_t current = ++broadcasts_;
  int32_t result = 0;
  // Nodes are never removed, so the iterator stays valid whatever the callbacks do to the hub;
  // each node's callback is read when the walk reaches it.
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (it->id == sender) continue;
    result = 0;
    if (it->callback == nullptr || it->since >= current) continue;
    result = it->callback(sender, code, param, it->user);
  }
  return result;
}
