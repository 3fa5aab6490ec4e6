#pragma once

#include <array>

#include "igraphics/IControl.h"

/** The window's two-channel level meter: channel 0 as the upper bar, channel 1 as the lower, a dB scale
    of eleven marks between and across them, the bar's colour changing at 0 dB, and a peak marker per
    bar held for two seconds of frames. A level of 1.0 is 0 dB, at two thirds of the width; each dB
    lengthens the bar by 1.055^2.1. The core feeds it levels; it has no parameter and sends nothing.
    Main thread only. */
class ZVUMeter : public iplug::igraphics::IControl
{
public:
  ZVUMeter(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style);
  ~ZVUMeter() override = default;

  /** The last linear level of channel 0, or of channel 1 for any other channel; drawn as given, by its
      magnitude, neither clipped nor smoothed. */
  void setSignalVal(double level, int channel);

  void Draw(iplug::igraphics::IGraphics& g) override;

  iplug::igraphics::IColor mColorBelowZero = iplug::igraphics::COLOR_BLACK; // a bar up to 0 dB
  iplug::igraphics::IColor mColorAboveZero = iplug::igraphics::COLOR_BLACK; // a bar beyond 0 dB

private:
  /** The ticks and numbers of the marks, over the bars. */
  void DrawScale(iplug::igraphics::IGraphics& g);
  /** Pixels from the left edge at which a bar of dB ends: 0 dB at two thirds of the width, never past it. */
  int BarLength(double db) const;
  /** Pixels from the left edge of the 0 dB mark. */
  int ZeroDbPosition() const;

  std::array<double, 2> mPeak{};          // peak-hold position of each bar, pixels from the left edge
  const std::array<int, 11> mMarks{-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3}; // dB
  int mPeakHoldCountdown = 0;             // draws left before both peaks clear
  const int mTickLength;                  // the upper tick of each mark
  std::array<double, 2> mLevel{};         // linear
  iplug::igraphics::IVStyle mStyle;       // its kBG fills the bands, its label text writes the numbers
};
