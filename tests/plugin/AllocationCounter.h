#pragma once

/** Counts global operator new calls made on threads that asked for counting. */
namespace allocation_counter
{
void StartCountingOnThisThread();
void StopCountingOnThisThread();
int Count();
void Clear();
} // namespace allocation_counter
