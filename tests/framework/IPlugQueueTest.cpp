/*
 * Tests IPlugQueue as a bounded FIFO. A queue of capacity 4 refuses a fifth push, pops in order
 * and reports empty. With three producer threads pushing 20000 ones each while this thread pops,
 * every item must arrive, so the sum reaches exactly 60000 and the queue is empty at the end.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "iplug/IPlugQueue.h"

using iplug::IPlugQueue;

TEST(IPlugQueue, FifoAndFull)
{
  IPlugQueue<int> queue(4);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(queue.Push(i));
  EXPECT_FALSE(queue.Push(99));
  int value = -1;
  for (int i = 0; i < 4; ++i)
  {
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(value, i);
  }
  EXPECT_FALSE(queue.Pop(value));
}

TEST(IPlugQueue, SeveralProducersLoseNothing)
{
  constexpr int kPerProducer = 20000;
  IPlugQueue<int> queue(1024);
  std::vector<std::thread> producers;
  for (int p = 0; p < 3; ++p)
    producers.emplace_back([&queue] {
      // A full queue makes Push return false; the producer yields and retries, so no item is given
      // up.
      for (int i = 0; i < kPerProducer; ++i)
        while (!queue.Push(1))
          std::this_thread::yield();
    });
  long total = 0;
  int value = 0;
  while (total < 3L * kPerProducer)
  {
    if (queue.Pop(value))
      total += value;
  }
  for (auto& t : producers)
    t.join();
  // Counting by sum shows that nothing was lost, and the empty Pop shows that nothing extra was
  // left.
  EXPECT_EQ(total, 3L * kPerProducer);
  EXPECT_FALSE(queue.Pop(value));
}
