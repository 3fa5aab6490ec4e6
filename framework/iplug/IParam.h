#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <string>

namespace iplug
{

/** One automatable parameter: its declaration, its value shape and its atomic plain value. */
class IParam
{
public:
  enum EParamType
  {
    kTypeNone,
    kTypeBool,
    kTypeEnum,
    kTypeDouble
  };

  /** The unit hosts are told about. */
  enum EParamUnit
  {
    kUnitCustom,
    kUnitDB,
    kUnitFrequency,
    kUnitOnOff,
    kUnitIndexed
  };

  enum EFlags
  {
    kFlagsNone = 0,
    kFlagCannotAutomate = 0x1,
    kFlagStepped = 0x2,
    kFlagNegateDisplay = 0x4,
    kFlagSignDisplay = 0x8,
    kFlagMeta = 0x10
  };

  enum EShape
  {
    kShapeLinear,
    kShapeExp
  };

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "", int flags = 0,
                const char* group = "");
  void InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  EShape shape = kShapeLinear, EParamUnit unit = kUnitCustom);
  void InitGain(const char* name, double defaultValue = 0., double minVal = -70., double maxVal = 24.,
                double step = 0.5, int flags = 0, const char* group = "");
  void InitFrequency(const char* name, double defaultValue = 1000., double minVal = 0.1,
                     double maxVal = 10000., double step = 1., int flags = 0, const char* group = "");

  void SetDisplayText(double value, const char* text);

  /** Rounds stepped values to the step (halves away from zero), then clamps to the range. */
  double Constrain(double value) const;
  double ToNormalized(double value) const;
  double FromNormalized(double normalizedValue) const;

  /** A value that is not finite is refused: the parameter keeps its value. */
  void Set(double value)
  {
    if (std::isfinite(value))
      mValue.store(Constrain(value), std::memory_order_relaxed);
  }
  void SetNormalized(double normalizedValue)
  {
    if (std::isfinite(normalizedValue))
      Set(FromNormalized(normalizedValue));
  }
  void SetToDefault() { Set(mDefault); }

  double Value() const { return mValue.load(std::memory_order_relaxed); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }
  double GetNormalized() const { return ToNormalized(Value()); }

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  EShape Shape() const { return mShape; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetMeta() const { return (mFlags & kFlagMeta) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  /** The display text of a value, or nullptr when the value has none. */
  const char* GetDisplayText(double value) const;
  /** Finds the value whose display text is `text`; false when none is. */
  bool MapDisplayText(const char* text, double* pValue) const;
  /** Reads a value as a user or host types it, the one rule of the window, hosts and zq-render. Space
      around it is ignored. A display text matches in any case ("tube" is "Tube"); otherwise a finite
      number, optionally followed by the unit label or its beginning in any case ("6 dB", "6db"), the
      negated display undone. False for anything else. Not constrained to the range. */
  bool StringToValue(const char* text, double* pValue) const;

  /** The value as the window and hosts show it: a display text, or the number at the step's precision. */
  std::string GetDisplay(double value) const;
  std::string GetDisplay() const { return GetDisplay(Value()); }

private:
  void Init(EParamType type, const char* name, double defaultValue, double minVal, double maxVal,
            double step, const char* label, int flags, const char* group, EShape shape, EParamUnit unit);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  EShape mShape = kShapeLinear;
  int mFlags = kFlagsNone;
  double mMin = 0.;
  double mMax = 1.;
  double mStep = 1.;
  double mDefault = 0.;
  int mDisplayPrecision = 0;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::map<double, std::string> mDisplayTexts;
  std::atomic<double> mValue{0.};
};

} // namespace iplug
