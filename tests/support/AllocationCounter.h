#pragma once

/** Counts global operator new calls and mutex acquisitions made on threads that asked for counting, and
    fails the throwing operator new on threads that asked for that. */
namespace allocation_counter
{
void StartCountingOnThisThread();
void StopCountingOnThisThread();
/** Every throwing operator new on this thread throws std::bad_alloc until failing stops. */
void FailOnThisThread(bool fail);
int Count();
int LockCount();
void Clear();
} // namespace allocation_counter
