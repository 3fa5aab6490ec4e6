#include "igraphics/IGraphics.h"

#if __has_include("igraphics/IControl.h")
#include "igraphics/IControl.h"
#else
namespace iplug::igraphics
{
class IControl
{
public:
  virtual ~IControl() = default;
};
} // namespace iplug::igraphics
#endif
#include "igraphics/IFont.h"
#include "igraphics/ISVG.h"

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

void IGraphics::SetSizeConstraints(int minWidth, int maxWidth, int minHeight, int maxHeight)
{
  mMinWidth = minWidth;
  mMaxWidth = maxWidth;
  mMinHeight = minHeight;
  mMaxHeight = maxHeight;
}

} // namespace iplug::igraphics
