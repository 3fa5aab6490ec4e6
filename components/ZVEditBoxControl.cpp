/*
 * Turns the caption field into a plain text box. The press and drag handlers are emptied, a double
 * click always asks for free text, and the typed text is stored and sent to the core instead of
 * being set as a value. Draw swaps the frame for a rounded box and uses plain text drawing.
 */
#include "components/ZVEditBoxControl.h"

#include "SharedTypes.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

constexpr float kBoxCornerRadius = 5.f;
constexpr int kBoxAlpha = 255;
constexpr int kDisabledBoxAlpha = 63;
constexpr int kBoxGrey = 60;

} // namespace

ZVEditBoxControl::ZVEditBoxControl(IRECT bounds, int paramIdx, const IText& text, IVStyle style)
: ZCaptionControl(bounds, paramIdx, text, style, "")
{
}

// Empty, so neither the share menu nor the enum menu is reached from a press.
void ZVEditBoxControl::OnMouseDown(float, float, const IMouseMod&) {}

void ZVEditBoxControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void ZVEditBoxControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Value index -1: the answer comes as free text even for a box bound to a parameter.
  if (GetUI())
    GetUI()->CreateTextEntry(*this, mText, mRECT, mStr.c_str(), kNoValIdx);
}

void ZVEditBoxControl::OnTextEntryCompletion(const char* str, int)
{
  mStr = str ? str : "";
  // The text and its terminating NUL, no byte more.
  if (GetDelegate())
    GetDelegate()->SendArbitraryMsgFromUI(kMsgTagInstanceName, GetParamIdx(0), static_cast<int>(mStr.size() + 1), mStr.c_str());
}

void ZVEditBoxControl::DrawBox(IGraphics& g)
{
  g.EnableMouseOver(true);
  // Alpha comes first: a disabled box drops to 63 out of 255.
  g.FillRoundRect(IColor(IsDisabled() ? kDisabledBoxAlpha : kBoxAlpha, kBoxGrey, kBoxGrey, kBoxGrey), mRECT, kBoxCornerRadius);
}

void ZVEditBoxControl::Draw(IGraphics& g)
{
  DrawBox(g);
  if (GetParam())
    mStr = DisplayWithLabel();
  ITextControl::Draw(g);
}
