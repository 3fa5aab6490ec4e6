#pragma once

/** Counts global operator new calls and mutex acquisitions made on threads that asked for counting. */
namespace allocation_counter
{
void StartCountingOnThisThread();
void StopCountingOnThisThread();
int Count();
int LockCount();
void Clear();
} // namespace allocation_counter
