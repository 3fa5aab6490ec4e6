/*
 * Draws the two-band level meter. Each Draw counts down the shared peak hold, fills both bands
 * with kBG, turns each channel's level into dB and then into a bar length, raises and draws the
 * peak markers, and adds the scale. The length is (W / 1.5) * exp(kLengthPerDb * dB): with W at
 * 300, 0 dB is 200 px, -10 dB about 65 px and +3 dB about 280 px. setSignalVal only stores the
 * level and asks for a redraw.
 */
#include "components/ZVUMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/Units.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

// 2.1 * ln 1.055: each dB lengthens a bar by 1.055^2.1.
constexpr double kLengthPerDb = 0.1124356105488625;
// 0 dB lies at this fraction of the width's reciprocal: two thirds of the way.
constexpr float kZeroDbDivisor = 1.5f;
// Half the height of the strip of numbers between the bands.
constexpr float kStripHalfHeight = 8.f;
// Width of a peak marker, and half the width of the box centred on a mark's number.
constexpr float kMarkerWidth = 3.f;
constexpr float kHalfNumberWidth = 7.f;
const IColor kTickColor(255, 120, 120, 120);

/** The level's magnitude in dB; no level for NaN, which would otherwise reach an integer conversion. */
double LevelDb(double level)
{
  // -inf turns into a bar length of 0.
  if (std::isnan(level))
    return -INFINITY;
  return units::gainToDb(level);
}

} // namespace

// mTickLength lets the upper tick reach the number strip: a height of 60 gives 22.
ZVUMeter::ZVUMeter(const IRECT& bounds, const IVStyle& style)
: IControl(bounds, iplug::kNoParameter, nullptr)
, mTickLength(static_cast<int>(std::lround(bounds.H() / 2.f - kStripHalfHeight)))
, mStyle(style)
{
}

void ZVUMeter::setSignalVal(double level, int channel)
{
  // Any channel other than 0 goes to the lower bar, so the index is always 0 or 1.
  mLevel[channel == 0 ? 0 : 1] = level;
  SetDirty(false, kNoValIdx);
}

int ZVUMeter::ZeroDbPosition() const
{
  return static_cast<int>(std::lround(mRECT.W() / kZeroDbDivisor));
}

int ZVUMeter::BarLength(double db) const
{
  const float width = mRECT.W();
  // The 0 dB length and the level are taken at single precision; +inf fills the width.
  const double length = static_cast<double>(width / kZeroDbDivisor) * std::exp(kLengthPerDb * static_cast<double>(static_cast<float>(db)));
  // Clamped to the width; -inf dB gives exp 0 and a length of 0.
  return static_cast<int>(std::lround(std::min(static_cast<double>(width), length)));
}

void ZVUMeter::Draw(IGraphics& g)
{
  const int countdown = mPeakHoldCountdown;
  mPeakHoldCountdown = countdown - 1;
  // The count starts at 0, so the first Draw clears the peaks. After that they clear every 2 * FPS
  // draws, for example 120 at 60 fps.
  if (countdown <= 1)
  {
    mPeakHoldCountdown = 2 * g.FPS();
    mPeak.fill(0.);
  }

  const float mid = mRECT.T + mRECT.H() / 2.f;
  // The bands leave a strip of 16 px in the middle for the numbers.
  const std::array<IRECT, 2> bands = {IRECT(mRECT.L, mRECT.T, mRECT.R, mid - kStripHalfHeight),
                                      IRECT(mRECT.L, mid + kStripHalfHeight, mRECT.R, mRECT.B)};
  for (const IRECT& band : bands)
    g.FillRect(mStyle.GetColor(kBG), band);

  const int zero = ZeroDbPosition();
  std::array<double, 2> db{};
  for (size_t c = 0; c < bands.size(); ++c)
  {
    db[c] = LevelDb(mLevel[c]);
    const int length = BarLength(db[c]);
    const IRECT& band = bands[c];
    if (length > 0)
    {
      const IRECT bar(band.L, band.T, band.L + static_cast<float>(length), band.B);
      // From 0 dB up, the whole bar takes the above-zero colour, and its part up to 0 dB is
      // painted over in the below-zero colour.
      if (db[c] < 0.)
      {
        g.FillRect(mColorBelowZero, bar);
      }
      else
      {
        g.FillRect(mColorAboveZero, bar);
        g.FillRect(mColorBelowZero, IRECT(band.L, band.T, band.L + static_cast<float>(zero), band.B));
      }
    }
    // Updated even for an empty bar, which counts as 0.
    mPeak[c] = std::max(mPeak[c], static_cast<double>(length));
  }

  for (size_t c = 0; c < bands.size(); ++c)
  {
    // A peak at the full width, a clipped bar, gets no marker.
    if (mPeak[c] >= static_cast<double>(mRECT.W()))
      continue;
    const IRECT& band = bands[c];
    const float x = band.L + static_cast<float>(mPeak[c]);
    // The colour follows the current level, not the held peak.
    g.FillRect(db[c] > 0. ? mColorAboveZero : mColorBelowZero, IRECT(x, band.T, x + kMarkerWidth, band.B));
  }

  DrawScale(g);
}

void ZVUMeter::DrawScale(IGraphics& g)
{
  if (IsHidden())
    return;
  const float mid = mRECT.T + mRECT.H() / 2.f;
  const int zero = ZeroDbPosition();
  for (const int mark : mMarks)
  {
    // The same curve as the bars, with the 0 dB position as the base: at a width of 300, -10 dB
    // lands at about 65 px.
    const float x = mRECT.L + static_cast<float>(std::lround(std::exp(kLengthPerDb * mark) * zero));
    g.FillRect(kTickColor, IRECT(x, mRECT.T, x + 1.f, mRECT.T + static_cast<float>(mTickLength)));
    g.FillRect(kTickColor, IRECT(x, mid + kStripHalfHeight, x + 1.f, mRECT.B));
    char number[16];
    std::snprintf(number, sizeof(number), "%d", mark);
    g.DrawText(mStyle.labelText, number, IRECT(x - kHalfNumberWidth, mid - kStripHalfHeight, x + kHalfNumberWidth, mid + kStripHalfHeight));
  }
}
