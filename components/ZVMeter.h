#pragma once

#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IVectorBase.h"

/** A vertical bar meter: three coloured zones under a mask that follows the value with ballistics,
    a peak line held for two seconds, and an optional scale. Values never exceed 0 and positions
    count down from the top of the scale, as levels in dB below a maximum of 0 do. The owner passes
    values at its own pace; smoothing and peak hold advance once per drawn frame. */
class ZVMeter : public iplug::igraphics::IControl, public iplug::igraphics::IVectorBase
{
public:
  ZVMeter(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style, float minVal, float maxVal, bool showScale,
          bool reservedFlag, bool shading);
  ~ZVMeter() override = default;

  /** Also moves the value to the new minimum. */
  void SetMinVal(double v);
  void SetMaxVal(double v);
  /** Limits v to the range and to at most 0 (NaN counts as the minimum), raises the peak and
      redraws unless the meter is disabled or hidden. Allocates nothing. */
  void SetValue(double v);
  /** Empty: the bar places its own marks; the fan then shows none. */
  void SetScaleMarks(const std::vector<double>& marks);
  /** The zones show above the value instead of below it, and the peak holds the lowest value. */
  void SetReverse(bool reverse);

  void Draw(iplug::igraphics::IGraphics& g) override;

protected:
  /** The range in whole units; 0 when it is no finite number an int can hold. */
  int Range() const;
  /** The fraction of the scale between its top end and v; 1 where the range gives v no place. */
  double Position(double v) const;
  /** Sets the weight of the zones, peak and scale for this frame (faded while disabled). */
  void UpdateDrawBlend();
  /** Moves the drawn value one frame toward the value; returns its position (1 while disabled). */
  double StepBallistics(int fps);
  /** Counts the hold down one frame, dropping the peak once it has run out; returns the peak's
      position (1 while disabled). */
  double StepPeakHold(int fps);
  const iplug::igraphics::IColor& PeakColor() const;
  /** kBG, nearly opaque: it dims the zones beyond the value. */
  iplug::igraphics::IColor MaskColor() const;
  /** The scale is drawn only where a range of at least one unit gives it places. */
  bool ScaleShown() const;
  /** A mark's number: v truncated, written as a whole number. */
  static void FormatMark(char (&text)[32], double v);

  double mMinVal;
  double mMaxVal;
  double mValue;
  double mDisplayValue = 0.;
  double mPeakValue = 0.;
  const double mZoneLimitLow = -12.;
  const double mZoneLimitHigh = -6.;
  bool mShowScale;
  bool mReservedFlag; // the constructor's second flag, kept as given; nothing reads it
  std::vector<double> mScaleMarks;
  int mPeakHoldFrames = 0;
  bool mPeakChanged = false;
  bool mReverse = false;
  bool mShading;
  iplug::igraphics::IBlend mDrawBlend;

private:
  void DrawScale(iplug::igraphics::IGraphics& g);
};
