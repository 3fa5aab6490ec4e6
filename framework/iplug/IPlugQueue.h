/*
 * A fixed ring of cells that many producers fill and one consumer drains. Each cell's sequence
 * number records its state: equal to a position means free for the producer of that position, and
 * position + 1 means it holds that position's item. A producer claims a position by advancing the
 * shared enqueue counter, writes the item, then publishes it with a release store. The consumer
 * reads a cell only once it is published, then hands it to the producer one lap later.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace iplug
{

/** Bounded lock-free queue (Vyukov's sequence-numbered ring): any thread may push, one thread pops.
    Neither side allocates or waits; a full queue refuses the push. */
template <typename T>
class IPlugQueue
{
public:
  // The capacity must be a power of two, because positions map to cells by masking: capacity 8
  // gives mask 7, so position 9 uses cell 1.
  explicit IPlugQueue(size_t capacityPowerOfTwo)
  : mMask(capacityPowerOfTwo - 1)
  , mCells(std::make_unique<Cell[]>(capacityPowerOfTwo))
  {
    // Cell i starts free for position i.
    for (size_t i = 0; i < capacityPowerOfTwo; ++i)
      mCells[i].sequence.store(i, std::memory_order_relaxed);
  }

  bool Push(const T& item) noexcept
  {
    size_t pos = mEnqueuePos.load(std::memory_order_relaxed);
    for (;;)
    {
      Cell& cell = mCells[pos & mMask];
      const size_t sequence = cell.sequence.load(std::memory_order_acquire);
      // A diff of 0 means the cell is free for this position. A negative diff means it still holds
      // an item from a lap earlier, so the queue is full. A positive diff means another producer
      // took this position, so the position is reloaded.
      const auto diff = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(pos);
      if (diff == 0)
      {
        // On failure compare_exchange_weak writes the current counter into pos, so the loop
        // retries from there.
        if (mEnqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
        {
          cell.item = item;
          cell.sequence.store(pos + 1, std::memory_order_release);
          return true;
        }
      }
      else if (diff < 0)
        return false;
      else
        pos = mEnqueuePos.load(std::memory_order_relaxed);
    }
  }

  bool Pop(T& item) noexcept
  {
    const size_t pos = mDequeuePos;
    Cell& cell = mCells[pos & mMask];
    if (cell.sequence.load(std::memory_order_acquire) != pos + 1)
      return false;
    item = cell.item;
    // Adding the capacity marks the cell free for the position one lap ahead.
    cell.sequence.store(pos + mMask + 1, std::memory_order_release);
    mDequeuePos = pos + 1;
    return true;
  }

private:
  struct Cell
  {
    std::atomic<size_t> sequence{0};
    T item{};
  };

  const size_t mMask;
  std::unique_ptr<Cell[]> mCells;
  std::atomic<size_t> mEnqueuePos{0};
  size_t mDequeuePos = 0; // consumer thread only
};

} // namespace iplug
