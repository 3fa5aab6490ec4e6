/*
 * Compares two IColors channel by channel against an absolute tolerance. It returns a gtest
 * AssertionResult, so a failed check prints both colours in A, R, G, B order.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "igraphics/IGraphicsStructs.h"

/** Each channel within tolerance of the expected one; the message shows both colours. */
inline ::testing::AssertionResult ColorsNear(const iplug::igraphics::IColor& actual,
                                             const iplug::igraphics::IColor& expected, int tolerance)
{
  /* The bound is inclusive. With tolerance 2, an expected 255 accepts 253 but not 252. A negative
     tolerance fails every pair. */
  const bool ok = std::abs(actual.A - expected.A) <= tolerance && std::abs(actual.R - expected.R) <= tolerance &&
                  std::abs(actual.G - expected.G) <= tolerance && std::abs(actual.B - expected.B) <= tolerance;
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.A << ", " << actual.R << ", " << actual.G << ", " << actual.B
                                       << "), expected (" << expected.A << ", " << expected.R << ", " << expected.G << ", "
                                       << expected.B << ")";
}
