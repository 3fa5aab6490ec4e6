#pragma once

#include <vector>

#include "igraphics/IGraphics.h"

namespace iplug::igraphics::test
{

/** Installed on a window for its lifetime: keeps the drawing calls since the window's latest redraw
    began (or since it was installed). */
class DrawRecord final : public IGraphics::DrawRecorder
{
public:
  explicit DrawRecord(IGraphics& graphics)
  : mGraphics(graphics)
  {
    mGraphics.SetDrawRecorder(this);
  }
  ~DrawRecord() override { mGraphics.SetDrawRecorder(nullptr); }
  DrawRecord(const DrawRecord&) = delete;
  DrawRecord& operator=(const DrawRecord&) = delete;

  const std::vector<IGraphics::DrawOp>& Ops() const { return mOps; }

  void BeginDraw() override { mOps.clear(); }
  void Record(const IGraphics::DrawOp& op) override { mOps.push_back(op); }

private:
  IGraphics& mGraphics;
  std::vector<IGraphics::DrawOp> mOps;
};

} // namespace iplug::igraphics::test
