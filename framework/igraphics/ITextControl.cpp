#include "igraphics/ITextControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
: ITextControl(bounds, kNoParameter, str, text, bgColor, setBoundsBasedOnStr)
{
}

ITextControl::ITextControl(const IRECT& bounds, int paramIdx, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
: IControl(bounds, paramIdx)
, mStr(str ? str : "")
, mBGColor(bgColor)
, mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  mText = text;
  mIgnoreMouse = true;
}

void ITextControl::Draw(IGraphics& g)
{
  g.FillRect(mBGColor, mRECT, &mBlend);
  // While a text field is open over the control, the field shows the text.
  if (!mStr.empty() && g.GetControlInTextEntry() != this)
    g.DrawText(mText, mStr.c_str(), mRECT, &mBlend);
}

void ITextControl::OnInit()
{
  if (mSetBoundsBasedOnStr)
    SetBoundsBasedOnStr();
}

void ITextControl::SetStr(const char* str)
{
  const char* text = str ? str : "";
  if (mStr == text)
    return;
  mStr = text;
  SetDirty(false);
}

void ITextControl::SetBoundsBasedOnStr()
{
  if (!GetUI())
    return;
  IRECT measured;
  GetUI()->MeasureText(mText, mStr.c_str(), measured);
  SetTargetAndDrawRECTs(mRECT.GetCentredInside(measured.W(), measured.H()));
}

} // namespace iplug::igraphics
