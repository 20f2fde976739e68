#include "utMsgHub.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_lastListenerId{0};

}  // namespace

int32_t utMsgHub_C::Register(utMsgHubCallback callback, void* user) {
  Node* node = nullptr;
  for (Node& candidate : nodes_) {
    if (candidate.callback == nullptr && candidate.raw == nullptr) {
      node = &candidate;
      break;
    }
  }
  if (node == nullptr) node = &nodes_.emplace_front();
  node->id = ++g_lastListenerId;
  node->user = user;
  node->callback = callback;
  node->raw = nullptr;
  node->since = broadcasts_;
  return node->id;
}

int32_t utMsgHub_C::Register(RawCallback callback, void* user) {
  const int32_t id = Register(utMsgHubCallback{nullptr}, user);
  for (Node& node : nodes_) {
    if (node.id == id) node.raw = callback;
  }
  return id;
}

void utMsgHub_C::Unregister(int32_t id) {
  for (Node& node : nodes_) {
    if (node.id == id) node.callback = nullptr, node.raw = nullptr;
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
    if (it->since >= current) continue;
    if (it->callback != nullptr) {
      result = it->callback(sender, code, param, it->user);
    } else if (it->raw != nullptr) {
      result = it->raw(sender, code, const_cast<void*>(param.m_payload), it->user);
    }
  }
  return result;
}
