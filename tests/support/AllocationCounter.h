#pragma once

#include <cstddef>

/** Counts global operator new calls and mutex acquisitions made on threads that asked for counting. It
    also makes allocations fail on request, as when memory runs out. */
namespace allocation_counter
{
void StartCountingOnThisThread();
void StopCountingOnThisThread();
int Count();
int LockCount();
void Clear();
/** From now on operator new throws std::bad_alloc on this thread for every request of at least that
    many bytes; 0 lets every request through again. */
void FailAllocationsFromSizeOnThisThread(std::size_t bytes);
} // namespace allocation_counter
