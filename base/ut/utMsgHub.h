#pragma once

#include <concepts>
#include <cstdint>
#include <forward_list>
#include <type_traits>

// A hub code and the one payload type its messages carry (void: none), fixed where the code is
// declared. It converts to its number, so listeners switch on codes as on plain numbers.
template <typename Payload>
struct utHubCode_T {
  using PayloadType = Payload;
  int32_t value;
  constexpr operator int32_t() const { return value; }
};

// A value a sender may pass for a payload of type Payload: one that converts to it without
// narrowing (a derived pointer or null for a pointer payload, an enumerator for an integer).
template <typename Value, typename Payload>
concept utHubPayloadFor =
    std::convertible_to<const Value&, Payload> && requires(const Value& value) { Payload{value}; };

// What a listener gets besides the code: the payload of the message, readable only as the payload
// type of the message's own code. Get gives the sender's record, Read a copy of it; for another
// code, or a code of the same number declared with another type, they give null and the empty
// payload, so no listener reads a payload as a type it was not sent as.
class utHubParam_C {
 public:
  template <typename Payload>
    requires(!std::is_void_v<Payload>)
  const Payload* Get(utHubCode_T<Payload> code) const {
    if (code.value != m_code || m_type != &kTypeTag<Payload>) return nullptr;
    return static_cast<const Payload*>(m_payload);
  }
  template <typename Payload>
    requires(!std::is_void_v<Payload>)
  Payload Read(utHubCode_T<Payload> code) const {
    const Payload* payload = Get(code);
    return payload ? *payload : Payload{};
  }
  // Whether the message carries a payload (every code with a payload type does).
  explicit operator bool() const { return m_payload != nullptr; }
  // A message of code as the hub hands it over, for a window that takes up one it missed; the
  // payload must outlive the param.
  template <typename Payload>
  static utHubParam_C Of(utHubCode_T<Payload> code, const Payload& payload) {
    return utHubParam_C(code.value, &kTypeTag<Payload>, &payload);
  }

 private:
  friend class utMsgHub_C;
  template <typename Payload>
  static constexpr char kTypeTag = 0;

  utHubParam_C(int32_t code, const void* type, const void* payload)
      : m_code(code), m_type(type), m_payload(payload) {}

  int32_t m_code;
  const void* m_type;
  const void* m_payload;
};

// Callback of a hub listener: (sender identifier, message code, payload, user data). A broadcast
// hands back the result of the last listener it visits.
typedef int32_t (*utMsgHubCallback)(int32_t sender, int32_t code, utHubParam_C param, void* user);

// Message hub: listeners register a callback with user data and get an identifier; a broadcast
// calls every other listener, newest first. Nodes are never freed while the hub lives; a cleared
// node is taken over by the next registration at its place in the list.
//
// Identifiers come from one process-wide counter shared by all hubs, start at 1 and are never
// handed out twice, so a stale identifier can never unregister or mute a later listener.
// A broadcast calls exactly the listeners that were registered when it started and are still
// registered when their turn comes; listeners registered during a broadcast wait for the next one.
// Messages are sent only through the typed Broadcast and Send, so a payload always has the type of
// its code. Used on the user-interface thread only.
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
  int32_t Broadcast(int32_t sender, utHubCode_T<void> code) {
    return Deliver(sender, code.value, utHubParam_C(code.value, nullptr, nullptr));
  }
  // The payload goes by address (the sender's, valid during the broadcast).
  template <typename Payload, typename Value>
    requires utHubPayloadFor<Value, Payload>
  int32_t Broadcast(int32_t sender, utHubCode_T<Payload> code, const Value& payload) {
    const Payload& record = payload;
    return Deliver(sender, code.value, utHubParam_C::Of(code, record));
  }
  // The views' one-call send: Broadcast with the same arguments, its result widened.
  intptr_t Send(int32_t sender, utHubCode_T<void> code) { return Broadcast(sender, code); }
  template <typename Payload, typename Value>
    requires utHubPayloadFor<Value, Payload>
  intptr_t Send(int32_t sender, utHubCode_T<Payload> code, const Value& payload) {
    return Broadcast(sender, code, payload);
  }

 private:
  struct Node {
    int32_t id = 0;
    void* user = nullptr;
    utMsgHubCallback callback = nullptr;
    // Broadcast count when the listener registered; later broadcasts reach it.
    uint64_t since = 0;
  };

  int32_t Deliver(int32_t sender, int32_t code, utHubParam_C param);

  std::forward_list<Node> nodes_;
  uint64_t broadcasts_ = 0;
};
