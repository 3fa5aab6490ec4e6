#pragma once

#include <cmath>

// The core's conversions between decibels and linear values, to the digits its reference results
// were made with.
namespace units
{

// ln(10) / 20 to 13 digits: exp(kDbToLog * dB) is the linear gain of dB.
inline constexpr double kDbToLog = 0.1151292546497;
// 20 / ln(10): ln|a| * kLogToDb is the level of a in dB.
inline constexpr double kLogToDb = 8.685889638065037;

inline double dbToGain(double gainDb) noexcept
{
  return std::exp(kDbToLog * gainDb);
}

// -inf for 0, NaN for NaN.
inline double gainToDb(double gain) noexcept
{
  return std::log(std::abs(gain)) * kLogToDb;
}

} // namespace units
