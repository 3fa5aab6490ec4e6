#include "ZorvekQuindrelle.h"

#include "config.h"
#include "igraphics/IGraphics.h"

using namespace iplug;
using namespace igraphics;

namespace
{
constexpr const char* kWindowTitle = "Zorvek Quindrelle";
}

IGraphics* MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
{
  return new IGraphics(delegate, width, height, fps, scale);
}

void ZorvekQuindrelle::InitEditor()
{
  mMakeGraphicsFunc = [this]() {
    return MakeGraphics(*this, config::kEditorWidth, config::kEditorHeight, config::kEditorFps, 1.f);
  };
  // Runs once per window opening; the corner handle scales the window without running it again.
  mLayoutFunc = [this](IGraphics* pGraphics) { mMainGUI = std::make_unique<MainGUI>(pGraphics, kWindowTitle); };
}
