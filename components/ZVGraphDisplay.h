#pragma once

#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IVectorBase.h"

/** A curve of one block of values (a response, a spectrum) in a plot area, with an optional value
    grid numbered on both sides, a linear or logarithmic X grid and highlight lines. The owner sets the
    ranges and the block size and passes each new block to SetBlockData; the control takes no mouse
    input. Heights are normalized: 0 on the plot's bottom edge, 1 on its top edge, unbounded above. */
class ZVGraphDisplay : public iplug::igraphics::IControl, public iplug::igraphics::IVectorBase
{
public:
  ZVGraphDisplay(const iplug::igraphics::IRECT& bounds, int blockSize, int sampleRate, float minX, float maxX, float minY,
                 float maxY, bool showXScale, bool showYScale, bool logX, const iplug::igraphics::IVStyle& style, bool fill);
  ~ZVGraphDisplay() override = default;

  /** Allocates both point arrays anew, the only allocation on the data path: the previous block is
      dropped and every height starts at 0. A negative size throws std::length_error and changes
      nothing. */
  void SetBlockSize(int n);
  void SetMinX(float v);
  void SetMaxX(float v);
  void SetMinY(float v);
  void SetMaxY(float v);
  void SetSampleRate(int hz);

  /** Each value is kept once; the change shows at the next draw. */
  void AddHighlightX(float v);
  void AddHighlightY(float v);
  void DelHighlightX(float v);
  void DelHighlightY(float v);
  void ClearHighlightX();
  void ClearHighlightY();

  /** Reads exactly the block size's count of values, as they are or as linear levels turned into dB;
      anything below mMinY, and NaN, sits on the floor. Allocates nothing, so it can run at every
      editor tick. */
  void SetBlockData(const double* data, bool inDisplayUnits);

  void Draw(iplug::igraphics::IGraphics& g) override;
  /** Places the points along X, then draws the grids, their numbers and the highlight lines. */
  void DrawScale(iplug::igraphics::IGraphics& g);

private:
  void ComputeXPoints();
  void DrawValueScale(iplug::igraphics::IGraphics& g);
  void DrawLogXScale(iplug::igraphics::IGraphics& g);
  void DrawLinearXScale(iplug::igraphics::IGraphics& g);

  int mPointCount = 0;
  int mSampleRate = 0; // Hz; read only by the logarithmic X axis
  std::vector<float> mYPoints;
  std::vector<float> mXPoints; // rewritten at every draw
  float mMinX = 0.f;
  float mMaxX = 0.f;
  float mMinY = 0.f;
  float mMaxY = 0.f;
  bool mShowXScale;
  bool mShowYScale;
  bool mLogX;
  bool mFill;
  iplug::igraphics::IRECT mPlotRect; // fixed by the bounds and the label size
  std::vector<double> mHighlightsX;
  std::vector<double> mHighlightsY;
};
