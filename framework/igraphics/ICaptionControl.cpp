/*
 * Shows the bound parameter's display text, plus its unit label when asked, by refilling the
 * inherited text before each ITextControl draw. A left or right press opens the value prompt for
 * value 0.
 */
#include "igraphics/ICaptionControl.h"

#include "iplug/IParam.h"

namespace iplug::igraphics
{

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
: ITextControl(bounds, paramIdx, "", text, bgColor)
, mShowParamLabel(showParamLabel)
{
  // Set so that GetMouseControl can pick this control; a double click then arrives as one more
  // OnMouseDown.
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
}

void ICaptionControl::Draw(IGraphics& g)
{
  if (const IParam* pParam = GetParam())
  {
    mStr = pParam->GetDisplay(pParam->FromNormalized(GetValue()));
    if (mShowParamLabel)
    {
      mStr += ' ';
      mStr += pParam->GetLabel();
    }
  }
  ITextControl::Draw(g);
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  if (mod.L || mod.R)
    PromptUserInput(0);
}

} // namespace iplug::igraphics
