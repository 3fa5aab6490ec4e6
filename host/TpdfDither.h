#pragma once

#include <cstdint>

/** Triangular dither of one step peak: the difference of two uniform values, from a fixed seed so that
    the same input always gives the same file. */
class TpdfDither
{
public:
  /** Dither in steps of the output, in (-1, 1). */
  double Next()
  {
    return Uniform() - Uniform();
  }

private:
  /** xorshift64*, uniform in [0, 1). */
  double Uniform()
  {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return static_cast<double>((mState * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
  }

  uint64_t mState = 0x9E3779B97F4A7C15ULL;
};
