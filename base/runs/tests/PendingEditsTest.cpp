/*
 * Checks whom a flush reaches and how long a freeze lasts. Members and freezes count for as long
 * as their objects live, so the inner blocks and resets below decide which callbacks run. The
 * tests share this state through static calls, so each one ends with its own members and freezes
 * destroyed.
 */
#include "PendingEdits.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PendingEditsTest, FlushAllAsksEveryLiveMemberOnceAlsoWhileFrozen) {
  int first = 0;
  int second = 0;
  PendingEdits::Member a([&] { ++first; });
  {
    PendingEdits::Member b([&] { ++second; });
    const PendingEdits::Freeze frozen;
    EXPECT_TRUE(PendingEdits::Frozen());
    PendingEdits::FlushAll();
  }
  EXPECT_FALSE(PendingEdits::Frozen());
  PendingEdits::FlushAll();
  // The member a lives through both flushes, b only through the first.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(PendingEditsTest, AMemberThatAFlushClosesIsNotAsked) {
  int asked = 0;
  std::unique_ptr<PendingEdits::Member> closed;
  // The callback destroys a member constructed after it, in the middle of the flush, so the flush
  // must not go on to a callback that is gone.
  PendingEdits::Member closer([&] { closed.reset(); });
  closed = std::make_unique<PendingEdits::Member>([&] { ++asked; });
  PendingEdits::FlushAll();
  EXPECT_EQ(closed, nullptr);
  EXPECT_EQ(asked, 0);
}

TEST(PendingEditsTest, NestedFreezesHoldUntilTheLastEnds) {
  auto outer = std::make_unique<PendingEdits::Freeze>();
  {
    const PendingEdits::Freeze inner;
  }
  EXPECT_TRUE(PendingEdits::Frozen());
  outer.reset();
  EXPECT_FALSE(PendingEdits::Frozen());
}

// Only the end of the outermost freeze is told, to the members that listen, and it hands nothing
// over by itself.
TEST(PendingEditsTest, TheEndOfTheLastFreezeIsToldToTheMembersThatListen) {
  int thawed = 0;
  int flushed = 0;
  bool frozenWhenTold = true;
  PendingEdits::Member listening([&] { ++flushed; },
                                 [&] {
                                   ++thawed;
                                   frozenWhenTold = PendingEdits::Frozen();
                                 });
  PendingEdits::Member deaf([&] { ++flushed; });
  {
    const PendingEdits::Freeze outer;
    {
      const PendingEdits::Freeze inner;
    }
    EXPECT_EQ(thawed, 0) << "the outer freeze still holds";
  }
  EXPECT_EQ(thawed, 1);
  EXPECT_FALSE(frozenWhenTold);
  EXPECT_EQ(flushed, 0);
}
