#include "ZorvekQuindrelle.h"

#include "config.h"
#include "igraphics/IGraphics.h"
#ifdef ZQ_VST3
#include "igraphics/platform/IGraphicsX11.h"
#endif

using namespace iplug;
using namespace igraphics;

namespace
{
constexpr const char* kWindowTitle = "Zorvek Quindrelle";
}

IGraphics* MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
{
  // The VST3 deliverable opens a window on the X11 desktop; our own host and its tests draw off-screen.
#ifdef ZQ_VST3
  return new IGraphics(delegate, width, height, fps, scale, std::make_unique<IGraphicsX11>());
#else
  return new IGraphics(delegate, width, height, fps, scale);
#endif
}

void ZorvekQuindrelle::InitEditor()
{
  mMakeGraphicsFunc = [this]() {
    return MakeGraphics(*this, config::kEditorWidth, config::kEditorHeight, config::kEditorFps, 1.f);
  };
  // Runs once per window opening; the corner handle scales the window without running it again.
  mLayoutFunc = [this](IGraphics* pGraphics) { mMainGUI = std::make_unique<MainGUI>(pGraphics, kWindowTitle); };
}
