#include "components/ZVGraphDisplay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "dsp/Units.h"
#include "igraphics/IGraphics.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

constexpr double kLowestDecadeHz = 10.;
// The decades run up to the one below the axis' end; from 900 MHz on, their 9 x decade would no
// longer fit an int.
constexpr double kHighestLogAxisHz = 9e8;

/** v truncated toward zero, when an int can hold it. */
bool WholeUnits(double v, int& whole)
{
  const double t = std::trunc(v);
  if (!(t >= INT_MIN && t <= INT_MAX))
    return false;
  whole = static_cast<int>(t);
  return true;
}

/** Highlight values are kept as doubles, each at most once. */
void AddUnique(std::vector<double>& values, float v)
{
  const double d = v;
  if (std::find(values.begin(), values.end(), d) == values.end())
    values.push_back(d);
}

void RemoveAll(std::vector<double>& values, float v)
{
  const double d = v;
  values.erase(std::remove(values.begin(), values.end(), d), values.end());
}

} // namespace

ZVGraphDisplay::ZVGraphDisplay(const IRECT& bounds, int blockSize, int sampleRate, float minX, float maxX, float minY, float maxY,
                               bool showXScale, bool showYScale, bool logX, const IVStyle& style, bool fill)
: IControl(bounds, kNoParameter, nullptr)
, IVectorBase(style)
, mSampleRate(sampleRate)
, mShowXScale(showXScale)
, mShowYScale(showYScale)
, mLogX(logX)
, mFill(fill)
{
  AttachIControl(this, "");
  SetBlockSize(blockSize);
  SetMinX(minX);
  SetMaxX(maxX);
  SetMinY(minY);
  SetMaxY(maxY);
  const float s = mStyle.labelText.mSize;
  mPlotRect = IRECT(bounds.L + 2.f * s, bounds.T, bounds.R - 2.f * s, bounds.B - 2.f * s);
}

void ZVGraphDisplay::SetBlockSize(int n)
{
  // A negative size throws here, before anything changes.
  std::vector<float> yPoints(static_cast<size_t>(n), 0.f);
  std::vector<float> xPoints(static_cast<size_t>(n), 0.f);
  mYPoints = std::move(yPoints);
  mXPoints = std::move(xPoints);
  mPointCount = n;
}

void ZVGraphDisplay::SetMinX(float v)
{
  mMinX = v;
  SetDirty(false, kNoValIdx);
}

void ZVGraphDisplay::SetMaxX(float v)
{
  mMaxX = v;
  SetDirty(false, kNoValIdx);
}

void ZVGraphDisplay::SetMinY(float v)
{
  mMinY = v;
  SetDirty(false, kNoValIdx);
}

void ZVGraphDisplay::SetMaxY(float v)
{
  mMaxY = v;
  SetDirty(false, kNoValIdx);
}

void ZVGraphDisplay::SetSampleRate(int hz)
{
  mSampleRate = hz;
}

void ZVGraphDisplay::AddHighlightX(float v)
{
  AddUnique(mHighlightsX, v);
}

void ZVGraphDisplay::AddHighlightY(float v)
{
  AddUnique(mHighlightsY, v);
}

void ZVGraphDisplay::DelHighlightX(float v)
{
  RemoveAll(mHighlightsX, v);
}

void ZVGraphDisplay::DelHighlightY(float v)
{
  RemoveAll(mHighlightsY, v);
}

void ZVGraphDisplay::ClearHighlightX()
{
  mHighlightsX.clear();
}

void ZVGraphDisplay::ClearHighlightY()
{
  mHighlightsY.clear();
}

void ZVGraphDisplay::SetBlockData(const double* data, bool inDisplayUnits)
{
  for (int i = 0; i < mPointCount; ++i)
  {
    float v = static_cast<float>(data[i]);
    if (!inDisplayUnits)
      v = static_cast<float>(units::gainToDb(static_cast<double>(v)));
    // The negated test also puts NaN on the floor, so that no point is left without a height.
    if (!(v >= mMinY))
      v = mMinY;
    mYPoints[static_cast<size_t>(i)] = (v - mMinY) / (mMaxY - mMinY);
  }
  SetDirty(false, kNoValIdx);
}

void ZVGraphDisplay::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawScale(g);
  g.DrawData(GetColor(kFG), mPlotRect, mYPoints.data(), mPointCount, mXPoints.data(), &mBlend, 2.f, mFill);
  if (mStyle.drawFrame)
    g.DrawRect(GetColor(kFR), mPlotRect, &mBlend, mStyle.frameThickness);
}

void ZVGraphDisplay::DrawScale(IGraphics& g)
{
  ComputeXPoints();
  if (mShowYScale)
    DrawValueScale(g);
  if (mShowXScale)
  {
    if (mLogX)
      DrawLogXScale(g);
    else
      DrawLinearXScale(g);
  }
}

void ZVGraphDisplay::ComputeXPoints()
{
  const int n = mPointCount;
  if (mLogX)
  {
    // The block is read as n bins from 0 Hz up to half the sample rate. Bin 0 has no finite place;
    // the curve starts on the left edge all the same.
    const int binHz = n > 0 ? mSampleRate / (2 * n) : 0;
    const double logLowest = std::log(kLowestDecadeHz);
    const double logSpan = std::log(static_cast<double>(mMaxX)) - logLowest;
    for (int i = 0; i < n; ++i)
    {
      const double f = static_cast<double>(i) * binHz;
      mXPoints[static_cast<size_t>(i)] = static_cast<float>((std::log(f) - logLowest) / logSpan);
    }
    return;
  }
  for (int i = 0; i < n; ++i)
    mXPoints[static_cast<size_t>(i)] = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
}

void ZVGraphDisplay::DrawValueScale(IGraphics& g)
{
  // The numbers count whole units down from the top line; a range under one unit has none to count.
  int range = 0;
  if (!WholeUnits(static_cast<double>(mMaxY) - static_cast<double>(mMinY), range) || range < 1)
    return;

  const IText& text = mStyle.labelText;
  const float s = text.mSize;
  const float plotH = mPlotRect.H();
  // One division per unit wherever a unit gets room for a number, else as many as fit.
  int n = range;
  if (s + 4.f > plotH / static_cast<float>(range) && !WholeUnits(plotH / (s + 4.f), n))
    return;

  const IColor& lineColor = GetColor(kFR);
  char number[16];
  for (int k = 0; k <= n; ++k)
  {
    // A plot lower than one row of numbers keeps only its top line.
    const float frac = n > 0 ? static_cast<float>(k) / static_cast<float>(n) : 0.f;
    const float y = std::trunc(mPlotRect.T + frac * plotH);
    g.DrawLine(lineColor, mRECT.L, y, mRECT.R, y);
    const long long units = n > 0 ? static_cast<long long>(k) * range / n : 0;
    std::snprintf(number, sizeof number, "%d", static_cast<int>(units));
    g.DrawText(text, number, IRECT(mRECT.L, y, mRECT.L + 2.f * s, y + s));
    g.DrawText(text, number, IRECT(mRECT.R - 2.f * s, y, mRECT.R, y + s));
  }

  // Measured over the control's full height, not the plot's.
  for (const double v : mHighlightsY)
  {
    const float y = std::trunc(mRECT.T + static_cast<float>(std::fabs(v / range)) * mRECT.H());
    if (std::isfinite(y))
      g.DrawLine(GetColor(kHL), mPlotRect.L, y, mPlotRect.R, y);
  }
}

void ZVGraphDisplay::DrawLogXScale(IGraphics& g)
{
  // The decades need no sample rate, only the axis: one that ends at or below its first decade, or
  // from 900 MHz on, has none to draw.
  if (!(static_cast<double>(mMaxX) > kLowestDecadeHz && static_cast<double>(mMaxX) < kHighestLogAxisHz))
    return;

  const IText& text = mStyle.labelText;
  const float s = text.mSize;
  const IColor& lineColor = GetColor(kFR);
  const double logLowest = std::log(kLowestDecadeHz);
  const double logSpan = std::log(static_cast<double>(mMaxX)) - logLowest;
  char number[16];
  // Every decade begun is drawn whole, so its upper lines may lie right of the plot area.
  for (int decade = 10;; decade *= 10)
  {
    for (int k = 1; k <= 9; ++k)
    {
      const int f = k * decade;
      const float x = std::round(mPlotRect.L + mPlotRect.W() * static_cast<float>((std::log(f) - logLowest) / logSpan));
      if (k > 1)
      {
        g.DrawLine(lineColor, x, mRECT.T, x, mRECT.B - 1.5f * s);
        continue;
      }
      g.DrawLine(lineColor, x, mRECT.T, x, mRECT.B);
      const int digits = std::snprintf(number, sizeof number, "%d", f);
      g.DrawText(text, number, IRECT(x, mRECT.B - 2.f * s, x + s * static_cast<float>(digits), mRECT.B));
    }
    if (!(static_cast<double>(mMaxX) >= 9. * decade))
      break;
  }
}

void ZVGraphDisplay::DrawLinearXScale(IGraphics& g)
{
  if (mPlotRect.R > std::trunc(mPlotRect.L))
  {
    const double units = std::trunc(static_cast<double>(mMaxX) - static_cast<double>(mMinX));
    // Less than one unit, or lines closer than a pixel, make no grid.
    const float step = units >= 1. ? std::trunc(static_cast<float>(static_cast<double>(mPlotRect.W()) / units)) : 0.f;
    if (step >= 1.f)
    {
      for (float x = std::trunc(mPlotRect.L); x < mPlotRect.R; x += step)
        g.DrawLine(GetColor(kFR), x, mRECT.T, x, mRECT.B);
    }
  }

  // Measured over the control's full width, with the range as it is.
  const double span = static_cast<double>(mMaxX) - static_cast<double>(mMinX);
  for (const double v : mHighlightsX)
  {
    const float x = std::trunc(mRECT.L + static_cast<float>(std::fabs(v / span)) * mRECT.W());
    if (std::isfinite(x))
      g.DrawLine(GetColor(kHL), x, mPlotRect.T, x, mPlotRect.B);
  }
}
