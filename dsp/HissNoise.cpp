#include "dsp/HissNoise.h"

#include <atomic>

namespace
{
// splitmix64 spreads consecutive counter values over the whole state space.
std::uint64_t nextSeed() noexcept
{
  static std::atomic<std::uint64_t> counter{0x2545f4914f6cdd1dULL};
  std::uint64_t z = counter.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return z != 0 ? z : 1; // xorshift never leaves a zero state
}
} // namespace

HissNoise::HissNoise() noexcept
  : mState(nextSeed())
{
}
