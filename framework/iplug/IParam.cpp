/*
 * Holds one parameter's range, shape, step and display texts, and converts between plain values,
 * the 0..1 normalized range and text. Every typed initialiser goes through Init. Constrain rounds
 * and clamps each stored value, ToNormalized and FromNormalized map linearly or logarithmically,
 * and StringToValue and GetDisplay translate between typed text, values and shown text.
 */
#include "iplug/IParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace iplug
{

namespace
{

bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text)
{
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

char Lower(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/** ASCII letters in either case; other bytes (UTF-8 included) as they are. */
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

/** Decimals needed to show a multiple of `step`: 0.1 and 0.5 give one, 1 gives none. */
int DecimalPlaces(double step)
{
  constexpr int kMaxPrecision = 6;
  double scaled = std::fabs(step);
  for (int p = 0; p < kMaxPrecision; ++p)
  {
    // The tolerance is relative, so float error still counts as whole. Tracing step 0.25: 0.25,
    // then 2.5, then 25, which is whole at p = 2.
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1., scaled))
      return p;
    scaled *= 10.;
  }
  // A step still fractional after five shifts, such as 1e-6, is shown with six decimals.
  return kMaxPrecision;
}

} // namespace

void IParam::Init(EParamType type, const char* name, double defaultValue, double minVal, double maxVal,
                  double step, const char* label, int flags, const char* group, EShape shape, EParamUnit unit)
{
  mType = type;
  mName = name;
  mLabel = label;
  mGroup = group;
  mFlags = flags;
  mShape = shape;
  mUnit = unit;
  // Swapped bounds are accepted, so min 10 and max 0 give the range 0..10.
  mMin = std::min(minVal, maxVal);
  mMax = std::max(minVal, maxVal);
  // A zero or negative step falls back to 1, which keeps the division in Constrain defined.
  mStep = step > 0. ? step : 1.;
  mDisplayPrecision = DecimalPlaces(mStep);
  // mFlags, mStep and the range must already be assigned here, because Constrain reads them.
  mDefault = Constrain(defaultValue);
  Set(mDefault);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  Init(kTypeBool, name, defaultValue ? 1. : 0., 0., 1., 1., label, flags | kFlagStepped, group, kShapeLinear,
       kUnitOnOff);
  SetDisplayText(0., offText);
  SetDisplayText(1., onText);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                      const char* group)
{
  // nEnums n gives the indices 0..n-1, and zero or fewer enums leave the single value 0.
  Init(kTypeEnum, name, defaultValue, 0., std::max(nEnums - 1, 0), 1., label, flags | kFlagStepped, group,
       kShapeLinear, kUnitIndexed);
}

void IParam::InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, EShape shape, EParamUnit unit)
{
  Init(kTypeDouble, name, defaultValue, minVal, maxVal, step, label, flags, group, shape, unit);
}

void IParam::InitGain(const char* name, double defaultValue, double minVal, double maxVal, double step, int flags,
                      const char* group)
{
  Init(kTypeDouble, name, defaultValue, minVal, maxVal, step, "dB", flags, group, kShapeLinear, kUnitDB);
}

void IParam::InitFrequency(const char* name, double defaultValue, double minVal, double maxVal, double step,
                           int flags, const char* group)
{
  Init(kTypeDouble, name, defaultValue, minVal, maxVal, step, "Hz", flags, group, kShapeExp, kUnitFrequency);
}

void IParam::SetDisplayText(double value, const char* text)
{
  mDisplayTexts[value] = text;
}

double IParam::Constrain(double value) const
{
  // Steps are counted from zero, not from the minimum, and the clamp comes after the rounding.
  // With step 0.5, 2.3 becomes 2.5. With a range of 0..1.2, 1.3 rounds to 1.5 and is then clamped
  // to 1.2.
  if (GetStepped())
    value = std::round(value / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

double IParam::ToNormalized(double value) const
{
  // A range of one value has no position inside it: 0, where 0 / 0 would be NaN.
  if (mMin == mMax)
    return 0.;
  const double v = Constrain(value);
  double n = 0.;
  // Equal ratios map to equal distances. For the range 0.1..10000, 100 maps to
  // log(1000)/log(100000) = 3/5 = 0.6.
  if (mShape == kShapeExp)
    n = (std::log(v) - std::log(mMin)) / std::log(mMax / mMin);
  else
    n = (v - mMin) / (mMax - mMin);
  return std::clamp(n, 0., 1.);
}

double IParam::FromNormalized(double normalizedValue) const
{
  const double n = std::clamp(normalizedValue, 0., 1.);
  double v = 0.;
  if (mShape == kShapeExp)
    v = std::exp(std::log(mMin) + n * std::log(mMax / mMin));
  else
    v = mMin + n * (mMax - mMin);
  // For stepped parameters, the mapped value is snapped back onto the step grid.
  return Constrain(v);
}

const char* IParam::GetDisplayText(double value) const
{
  const auto it = mDisplayTexts.find(value);
  // Only an exact double match is found, so a value off by rounding error has no text.
  return it == mDisplayTexts.end() ? nullptr : it->second.c_str();
}

bool IParam::MapDisplayText(const char* text, double* pValue) const
{
  for (const auto& [value, displayText] : mDisplayTexts)
  {
    // Case-sensitive. The map iterates in ascending value order, so when two values share a text,
    // the lower one wins.
    if (displayText == text)
    {
      *pValue = value;
      return true;
    }
  }
  return false;
}

bool IParam::StringToValue(const char* text, double* pValue) const
{
  if (!text)
    return false;
  const std::string_view typed = Trimmed(text);
  if (typed.empty())
    return false;
  // Exactly as shown first, so that two display texts that differ only in case stay apart.
  if (MapDisplayText(std::string(typed).c_str(), pValue))
    return true;
  for (const auto& [value, displayText] : mDisplayTexts)
    if (EqualIgnoringCase(typed, displayText))
    {
      *pValue = value;
      return true;
    }
  // Only space follows `typed` in `text`, and strtod stops there at the latest.
  char* end = nullptr;
  const double number = std::strtod(typed.data(), &end);
  // The input is refused when nothing parsed, or when the result is infinite or NaN, as with
  // "inf", "nan" or an overflow like 1e999.
  if (end == typed.data() || !std::isfinite(number))
    return false;
  // After the number only the unit, or its beginning ("20 years" for "Years old"): "1 kHz" is no 1 Hz.
  const std::string_view unit = Trimmed(typed.substr(static_cast<size_t>(end - typed.data())));
  // An empty unit always matches. With the label "dB", "6 d" leaves the unit "d", which is a
  // prefix of the label, so 6 is read. "6 dBx" is longer than the label and fails.
  if (unit.size() > mLabel.size() || !EqualIgnoringCase(unit, std::string_view(mLabel).substr(0, unit.size())))
    return false;
  *pValue = (mFlags & kFlagNegateDisplay) ? -number : number;
  return true;
}

std::string IParam::GetDisplay(double value) const
{
  if (const char* text = GetDisplayText(value))
    return text;
  const double shown = (mFlags & kFlagNegateDisplay) ? -value : value;
  char buf[64];
  // The decimals come from mDisplayPrecision, so step 0.5 and value 2 show "2.0". kFlagSignDisplay
  // adds a + to positive numbers.
  std::snprintf(buf, sizeof(buf), (mFlags & kFlagSignDisplay) ? "%+.*f" : "%.*f", mDisplayPrecision, shown);
  return buf;
}

} // namespace iplug
