#pragma once

#include <cstdint>

// White noise in [-1, 1] for the hiss. Each object owns its generator (xorshift64), so any number
// of audio threads draw at the same time without a lock and without touching the C library's
// rand(), whose sequence the channel tolerances depend on. Every object gets its own seed, so
// channels and instances hiss independently.
class HissNoise
{
public:
  // Largest raw value, as the C library's rand() on macOS: 2^31 - 1.
  static constexpr std::uint32_t kMax = 0x7fffffff;

  HissNoise() noexcept;

  // One draw: r / (kMax / 2) - 1 in single precision, the scaling of a rand()-style generator.
  float next() noexcept { return scale(nextRaw()); }

  // The two halves of next(), for a caller that scales many draws at once.
  std::int32_t nextRaw() noexcept
  {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return static_cast<std::int32_t>(mState >> 33); // 0 .. kMax
  }
  static float scale(std::int32_t r) noexcept
  {
    return static_cast<float>(r) / (static_cast<float>(kMax) / 2.0f) - 1.0f;
  }

private:
  std::uint64_t mState;
};
