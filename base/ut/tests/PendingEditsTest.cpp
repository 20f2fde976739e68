/*
 * Checks a process-wide list of members whose callbacks FlushAll runs. A member belongs to the
 * list for as long as it lives, and Freeze objects raise a shared state that does not hold back a
 * flush.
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
  // The first member lived through both flushes, the second only through the one inside its scope.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(PendingEditsTest, AMemberThatAFlushClosesIsNotAsked) {
  int asked = 0;
  std::unique_ptr<PendingEdits::Member> closed;
  // This callback destroys the other member in the middle of the flush, so the flush must not go
  // on to call it.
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
