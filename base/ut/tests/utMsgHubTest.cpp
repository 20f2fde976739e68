#include "utMsgHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A listener that records its calls and runs its action once, inside its first callback.
struct Listener {
  std::string name;
  std::vector<std::string>* calls = nullptr;
  std::function<void()> action;
  bool acted = false;
  int32_t id = 0;
  int32_t lastSender = 0;
  int32_t lastCode = 0;
  void* lastParam = nullptr;
  int32_t result = 0;
};

int32_t Record(int32_t sender, int32_t code, void* param, void* user) {
  auto* listener = static_cast<Listener*>(user);
  listener->calls->push_back(listener->name);
  listener->lastSender = sender;
  listener->lastCode = code;
  listener->lastParam = param;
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
    hub.Broadcast(sender, 302, &payload);
    std::string text;
    for (const std::string& call : calls) text += call;
    return text;
  }

  utMsgHub_C hub;
  Listener listeners[8];
  std::vector<std::string> calls;
  int payload = 7;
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
  EXPECT_EQ(s.L('A').lastParam, &s.payload);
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
      {"broadcasts again", 'C', [](Scene& s) { s.hub.Broadcast(s.L('C').id, 303, nullptr); }, "CBABA", "CBA"},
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
  EXPECT_EQ(s.hub.Send(-1, 310, &s.payload), 11);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"C", "B", "A"}));
  s.calls.clear();
  // C sends as itself: it is skipped, A still answers last.
  EXPECT_EQ(s.hub.Send(s.L('C').id, 310, &s.payload), 11);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"B", "A"}));
  // The sender being the last node leaves the result of the one before.
  EXPECT_EQ(s.hub.Send(s.L('A').id, 310, &s.payload), 22);
}

TEST(utMsgHubTest, SendWhoseLastListenerWasClearedReturnsZero) {
  Scene s;
  s.Add("ABC");
  s.L('B').result = 22;
  s.L('C').result = 33;
  s.hub.Unregister(s.L('A').id);
  EXPECT_EQ(s.hub.Send(-1, 310, &s.payload), 0);
  EXPECT_EQ(s.Broadcast(), "CB");
}

}  // namespace
