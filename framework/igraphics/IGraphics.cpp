#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

IGraphics::IGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
: mDelegate(delegate)
, mWidth(width)
, mHeight(height)
, mFPS(fps)
, mDrawScale(scale)
{
}

IGraphics::~IGraphics() = default;

void IGraphics::SetParamValueFromDelegate(int, double) {}

} // namespace iplug::igraphics
