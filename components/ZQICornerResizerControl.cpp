/*
 * Only the drawing changes; the kit's resizer keeps all the mouse handling.
 */
#include "components/ZQICornerResizerControl.h"

#include "gui/EditorStyles.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
const IColor kHandleColor = editor_style::Amber(128);
}

ZQICornerResizerControl::ZQICornerResizerControl(IRECT graphicsBounds, float size)
: ICornerResizerControl(graphicsBounds, size)
{
}

void ZQICornerResizerControl::Draw(IGraphics& g)
{
  // The points lower-left, top-right and bottom-right fill the handle's lower-right half.
  g.FillTriangle(kHandleColor, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B);
}
