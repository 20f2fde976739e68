#include "utMsgHub.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr utHubCode_T<int32_t> kSceneCode{302};
constexpr utHubCode_T<void> kBareCode{303};
constexpr utHubCode_T<int32_t> kSendCode{310};

// A listener that records its calls and runs its action once, inside its first callback.
struct Listener {
  std::string name;
  std::vector<std::string>* calls = nullptr;
  std::function<void()> action;
  bool acted = false;
  int32_t id = 0;
  int32_t lastSender = 0;
  int32_t lastCode = 0;
  int32_t lastPayload = 0;
  int32_t result = 0;
};

int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* listener = static_cast<Listener*>(user);
  listener->calls->push_back(listener->name);
  listener->lastSender = sender;
  listener->lastCode = code;
  listener->lastPayload = param.Read(kSceneCode);
  if (listener->action && !listener->acted) {
    listener->acted = true;
    listener->action();
  }
  return listener->result;
}

// A hub with listeners named A, B, C, ...
struct Scene {
  // Registers listeners named by the letters of `names`, in that order.
  void Add(const std::string& names) {
    for (char letter : names) {
      Listener& listener = L(letter);
      listener.name = std::string(1, letter);
      listener.calls = &calls;
      listener.id = hub.Register(Record, &listener);
    }
  }
  Listener& L(char letter) { return listeners[letter - 'A']; }
  // Broadcasts and gives the names of the listeners called, in call order.
  std::string Broadcast(int32_t sender = -1) {
    calls.clear();
    hub.Broadcast(sender, kSceneCode, payload);
    std::string text;
    for (const std::string& call : calls) text += call;
    return text;
  }

  utMsgHub_C hub;
  Listener listeners[8];
  std::vector<std::string> calls;
  int32_t payload = 7;
};

TEST(utMsgHubTest, IdentifiersArePositiveAndSharedAcrossHubs) {
  utMsgHub_C first;
  utMsgHub_C second;
  Listener a, b;
  const int32_t idA = first.Register(Record, &a);
  const int32_t idB = second.Register(Record, &b);
  EXPECT_GT(idA, 0);
  EXPECT_EQ(idB, idA + 1);
}

TEST(utMsgHubTest, NewestListenerIsCalledFirstWithTheBroadcastArguments) {
  Scene s;
  s.Add("ABC");
  EXPECT_EQ(s.Broadcast(-1), "CBA");
  EXPECT_EQ(s.L('A').lastSender, -1);
  EXPECT_EQ(s.L('A').lastCode, 302);
  EXPECT_EQ(s.L('A').lastPayload, 7);
}

TEST(utMsgHubTest, SenderIsSkippedOnlyForItsOwnIdentifier) {
  Scene s;
  s.Add("ABC");
  struct Case {
    const char* name;
    int32_t sender;
    std::string expected;
  } cases[] = {
      {"sender B", s.L('B').id, "CA"},
      {"sender C", s.L('C').id, "BA"},
      {"workspace sender 0", 0, "CBA"},
      {"command sender -1", -1, "CBA"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Broadcast(c.sender), c.expected) << c.name;
}

TEST(utMsgHubTest, EmptyHubAndUnknownIdentifierAreHarmless) {
  Scene s;
  EXPECT_EQ(s.Broadcast(), "");
  s.Add("A");
  s.hub.Unregister(0);
  s.hub.Unregister(-1);
  s.hub.Unregister(s.L('A').id + 1000);
  EXPECT_EQ(s.Broadcast(), "A");
}

TEST(utMsgHubTest, ReRegistrationTakesTheClearedNodeWithAFreshIdentifier) {
  Scene s;
  s.Add("ABC");
  const int32_t oldId = s.L('B').id;
  s.hub.Unregister(oldId);
  EXPECT_EQ(s.Broadcast(), "CA");
  s.Add("D");
  EXPECT_GT(s.L('D').id, s.L('C').id);
  EXPECT_EQ(s.Broadcast(), "CDA") << "D is called at the place of the node it took over";
  // A stale identifier neither unregisters nor mutes the listener that took over its node.
  s.hub.Unregister(oldId);
  EXPECT_EQ(s.Broadcast(oldId), "CDA");
  s.Add("E");
  EXPECT_EQ(s.Broadcast(), "ECDA") << "no cleared node left, so E goes to the front";
}

TEST(utMsgHubTest, ChangesDuringBroadcastNeitherCrashNorSkipLiveListeners) {
  struct Case {
    const char* name;
    char actor;  // listener whose callback changes the hub
    std::function<void(Scene&)> change;
    std::string during;  // calls of the broadcast that runs the change
    std::string after;   // calls of the next broadcast
  } cases[] = {
      {"unregisters itself", 'C', [](Scene& s) { s.hub.Unregister(s.L('C').id); }, "CBA", "BA"},
      {"unregisters the next listener", 'C', [](Scene& s) { s.hub.Unregister(s.L('B').id); }, "CA", "CA"},
      {"unregisters an earlier listener", 'B', [](Scene& s) { s.hub.Unregister(s.L('C').id); }, "CBA", "BA"},
      {"unregisters every listener", 'B',
       [](Scene& s) {
         for (char letter : std::string("ABC")) s.hub.Unregister(s.L(letter).id);
       },
       "CB", ""},
      {"registers a new listener", 'B', [](Scene& s) { s.Add("D"); }, "CBA", "DCBA"},
      {"registers into a cleared node further down", 'C',
       [](Scene& s) {
         s.hub.Unregister(s.L('A').id);
         s.Add("D");
       },
       "CB", "CBD"},
      {"unregisters itself and registers again", 'B',
       [](Scene& s) {
         s.hub.Unregister(s.L('B').id);
         s.Add("B");
       },
       "CBA", "CBA"},
      {"broadcasts again", 'C', [](Scene& s) { s.hub.Broadcast(s.L('C').id, kBareCode); }, "CBABA", "CBA"},
  };
  for (const Case& c : cases) {
    Scene s;
    s.Add("ABC");
    s.L(c.actor).action = [&s, &c] { c.change(s); };
    EXPECT_EQ(s.Broadcast(), c.during) << c.name;
    EXPECT_EQ(s.Broadcast(), c.after) << c.name;
  }
}

TEST(utMsgHubTest, SendReachesTheSendersOwnListenerWithMinusOneAndReturnsTheLastResult) {
  Scene s;
  s.Add("ABC");
  s.L('A').result = 11;
  s.L('B').result = 22;
  s.L('C').result = 33;
  s.calls.clear();
  // A is the oldest node, so the last one visited; sender -1 skips nobody.
  EXPECT_EQ(s.hub.Send(-1, kSendCode, s.payload), 11);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"C", "B", "A"}));
  s.calls.clear();
  // C sends as itself: it is skipped, A still answers last.
  EXPECT_EQ(s.hub.Send(s.L('C').id, kSendCode, s.payload), 11);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"B", "A"}));
  // The sender being the last node leaves the result of the one before.
  EXPECT_EQ(s.hub.Send(s.L('A').id, kSendCode, s.payload), 22);
}

TEST(utMsgHubTest, SendWhoseLastListenerWasClearedReturnsZero) {
  Scene s;
  s.Add("ABC");
  s.L('B').result = 22;
  s.L('C').result = 33;
  s.hub.Unregister(s.L('A').id);
  EXPECT_EQ(s.hub.Send(-1, kSendCode, s.payload), 0);
  EXPECT_EQ(s.Broadcast(), "CB");
}

// Payload types as a program declares them.
struct Change_S {
  int32_t kind = 0;
};
struct Pick_S {
  int32_t kind = 0;
};
struct Item {};
struct Tool : Item {};
constexpr utHubCode_T<Change_S> kChangeCode{302};
constexpr utHubCode_T<Pick_S> kPickCode{314};
constexpr utHubCode_T<Pick_S> kSamePickCode{315};
constexpr utHubCode_T<Item*> kItemCode{306};
constexpr utHubCode_T<Change_S> kChangeOfSameNumberAsItem{306};

template <typename Payload, typename Value>
constexpr bool kSends = requires(utMsgHub_C& hub, utHubCode_T<Payload> code, const Value& value) {
  hub.Broadcast(0, code, value);
  hub.Send(0, code, value);
};
template <typename Payload>
constexpr bool kSendsBare = requires(utMsgHub_C& hub, utHubCode_T<Payload> code) { hub.Broadcast(0, code); };
template <typename Raw>
constexpr bool kSendsUntyped = requires(utMsgHub_C& hub, Raw raw) { hub.Broadcast(0, 302, raw); };
template <typename As, typename Payload>
constexpr bool kReadsAs = requires(utHubParam_C param, utHubCode_T<Payload> code) { param.template Read<As>(code); };

// A sender of the wrong type does not compile.
static_assert(kSends<Change_S, Change_S>);
static_assert(!kSends<Change_S, Pick_S>, "a record of another code");
static_assert(!kSends<Change_S, Change_S*>, "the record's address instead of the record");
static_assert(!kSends<Change_S, int32_t>, "a number for a record");
static_assert(kSends<Item*, Tool*>, "a derived object for a pointer payload");
static_assert(kSends<Item*, std::nullptr_t>, "none for a pointer payload");
static_assert(!kSends<Item*, Item**>, "the address of the pointer instead of the pointer");
static_assert(!kSends<Tool*, Item*>, "a base object for a derived one");
static_assert(!kSends<int32_t, double>, "a narrowed number");
static_assert(!kSends<int32_t, int64_t>, "a narrowed number");
static_assert(!kSends<int32_t, const char*>, "a pointer for a number");
static_assert(!kSends<void, int32_t>, "a payload for a code without one");
static_assert(kSendsBare<void>);
static_assert(!kSendsBare<Change_S>, "a code with a payload sent without it");
static_assert(!kSendsUntyped<void*>, "no number code with an untyped payload");
// A listener gets the payload only as the type of its code.
static_assert(std::is_same_v<decltype(std::declval<utHubParam_C>().Read(kChangeCode)), Change_S>);
static_assert(std::is_same_v<decltype(std::declval<utHubParam_C>().Read(kItemCode)), Item*>);
static_assert(!kReadsAs<Pick_S, Change_S>, "a record read as another type");
static_assert(!kReadsAs<Tool*, Item*>, "a pointer read as a derived one");
static_assert(!kReadsAs<void, void>, "a code without payload has nothing to read");
static_assert(!std::is_constructible_v<utHubParam_C, int32_t, const void*, const void*>,
              "only the hub makes a listener's payload");

// The last payload a listener read under each of the codes above.
struct Reader {
  Change_S change;
  Pick_S pick;
  Pick_S samePick;
  Item* item = nullptr;
  Change_S sameNumber;
};

int32_t ReadAll(int32_t, int32_t, utHubParam_C param, void* user) {
  auto* reader = static_cast<Reader*>(user);
  reader->change = param.Read(kChangeCode);
  reader->pick = param.Read(kPickCode);
  reader->samePick = param.Read(kSamePickCode);
  reader->item = param.Read(kItemCode);
  reader->sameNumber = param.Read(kChangeOfSameNumberAsItem);
  return 0;
}

TEST(utMsgHubTest, APayloadIsReadOnlyUnderItsOwnCodeAndType) {
  utMsgHub_C hub;
  Reader reader;
  hub.Register(ReadAll, &reader);
  Tool tool;
  struct Case {
    const char* name;
    std::function<void()> send;
    Reader expected;
  } cases[] = {
      {"record", [&] { hub.Broadcast(-1, kChangeCode, Change_S{5}); }, {{5}, {}, {}, nullptr, {}}},
      {"record of the same type under another code", [&] { hub.Broadcast(-1, kPickCode, Pick_S{6}); },
       {{}, {6}, {}, nullptr, {}}},
      {"pointer; a code of the same number and another type reads nothing",
       [&] { hub.Broadcast(-1, kItemCode, &tool); }, {{}, {}, {}, &tool, {}}},
      {"none", [&] { hub.Broadcast(-1, kItemCode, nullptr); }, {{}, {}, {}, nullptr, {}}},
      {"a code without payload", [&] { hub.Broadcast(-1, kBareCode); }, {{}, {}, {}, nullptr, {}}},
  };
  for (const Case& c : cases) {
    reader = Reader{{-1}, {-1}, {-1}, &tool, {-1}};
    c.send();
    EXPECT_EQ(reader.change.kind, c.expected.change.kind) << c.name;
    EXPECT_EQ(reader.pick.kind, c.expected.pick.kind) << c.name;
    EXPECT_EQ(reader.samePick.kind, c.expected.samePick.kind) << c.name;
    EXPECT_EQ(reader.item, c.expected.item) << c.name;
    EXPECT_EQ(reader.sameNumber.kind, c.expected.sameNumber.kind) << c.name;
  }
}

}  // namespace
