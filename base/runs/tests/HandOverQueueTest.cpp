#include "HandOverQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Blocks handed over from other threads run on this one, one at a time and in the order handed
// over; a block may hand over another, which comes after the ones before it.
TEST(HandOverQueueTest, BlocksRunOnTheOwningThreadInTheOrderHandedOver) {
  HandOverQueue queue;
  std::vector<int> ran;
  const std::thread::id owner = std::this_thread::get_id();
  bool onOwner = true;
  std::thread worker([&] {
    for (int n = 0; n < 3; ++n)
      queue.Hand([&, n] {
        ran.push_back(n);
        onOwner = onOwner && std::this_thread::get_id() == owner;
        if (n == 0) queue.Hand([&] { ran.push_back(10); });
      });
  });
  worker.join();
  EXPECT_TRUE(queue.RunNext());
  EXPECT_EQ(ran, std::vector<int>{0});
  while (queue.RunNext()) {
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 10}));
  EXPECT_TRUE(onOwner);
  EXPECT_FALSE(queue.RunNext());
}

TEST(HandOverQueueTest, TakeAllLeavesTheQueueEmpty) {
  HandOverQueue queue;
  std::vector<int> ran;
  for (int n = 0; n < 2; ++n) queue.Hand([&ran, n] { ran.push_back(n); });
  const std::vector<std::function<void()>> taken = queue.TakeAll();
  EXPECT_FALSE(queue.RunNext());
  for (const std::function<void()>& block : taken) block();
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
  EXPECT_TRUE(queue.TakeAll().empty());
}

}  // namespace
