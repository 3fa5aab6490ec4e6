/*
 * Implements the value field. Mouse presses choose between the share menu (right), a reset to
 * default (Alt with left), the enumerated value menu (left on an enum), or nothing, which leaves
 * the value to the vertical drag. Both menus reuse the one shared IPopupMenu, and mShareMenuOpen,
 * which is set only when the share menu is built, tells OnPopupMenuSelection which of them
 * answered. A double click opens the kit's value prompt, or a free text entry when unbound. Draw
 * rebuilds the text from the parameter on each frame, so only an unbound field keeps text from
 * SetText or from an entry.
 */
#include "components/ZCaptionControl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// One control height of travel moves the value by a quarter of its range, or a fortieth when fine.
constexpr double kGearing = 4.;
constexpr double kFineGearing = 40.;
// The text keeps clear of the frame on both sides.
constexpr float kTextInset = 6.f;
// The share light's centre sits this far in from the right and bottom edges.
constexpr float kLightInset = 7.f;

} // namespace

ZCaptionControl::ZCaptionControl(IRECT bounds, int paramIdx, const IText& text, IVStyle style, const char* label)
: ICaptionControl(bounds, paramIdx, text, COLOR_TRANSPARENT, true)
, IVectorBase(style, false, false)
{
  AttachIControl(this, label);
  // Double clicks open the value prompt or the text entry instead of counting as clicks.
  mDblAsSingleClick = false;
}

ZCaptionControl::ZCaptionControl(IRECT bounds, IActionFunction actionFunc, const IText& text, IVStyle style, const char* label)
: ZCaptionControl(bounds, kNoParameter, text, style, label)
{
  SetActionFunction(std::move(actionFunc));
}

void ZCaptionControl::SetText(const char* text)
{
  // A bound field overwrites mStr in Draw, so this text shows only while no parameter is bound.
  mStr = text ? text : "";
  SetDirty(false);
}

bool ZCaptionControl::IsFineControl(const IMouseMod& mod, bool) const
{
  // The wheel flag plays no part.
  return mod.C || mod.S;
}

int ZCaptionControl::GetEnumDisplayPosition(int value) const
{
  const auto it = mEnumDisplayOrder.find(value);
  // Values with no recorded position are their own position, so with an empty map every value maps
  // to itself.
  return it != mEnumDisplayOrder.end() ? it->second : value;
}

void ZCaptionControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Right wins over any other button. A left press with no Alt on a non-enumerated parameter does
  // nothing here.
  if (mod.R)
    OpenShareMenu(*this, x, y);
  else if (mod.L && mod.A)
    SetValueToDefault(GetValIdxForPos(x, y));
  else if (mod.L && GetParam() && GetParam()->Type() == IParam::kTypeEnum)
    PromptUserInput(0);
}

void ZCaptionControl::PromptUserInput(int valIdx)
{
  const IParam* pParam = GetParam(valIdx);
  if (!pParam || !GetUI())
    return;
  // Items are ticked by comparing display text, so two items with the same text as the current
  // value are both ticked.
  const std::string current = pParam->GetDisplay(pParam->FromNormalized(GetValue(valIdx)));
  // The menu is refilled without setting mShareMenuOpen, so its answer is handled as a value
  // choice.
  mShareMenu.Clear();
  for (int i = 0; i < pParam->NDisplayTexts(); ++i)
  {
    const char* text = pParam->GetDisplayText(i);
    const std::string item = text ? text : "";
    mShareMenu.AddItem(item.c_str(), -1, item == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  GetUI()->CreatePopupMenu(*this, mShareMenu, mRECT, valIdx);
}

void ZCaptionControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx)
{
  // A share menu closed without a choice (null pMenu) also takes the else branch, so the value is
  // sent again.
  if (mShareMenuOpen && pMenu)
  {
    ZSharedControl::OnPopupMenuSelection(pMenu, valIdx, this);
  }
  else
  {
    IControl::OnPopupMenuSelection(pMenu, valIdx);
    // Also after a menu closed without a choice: the value goes to the plug-in once more.
    SetDirty(true);
  }
  // Cleared on every answer, so the next menu counts as a value menu unless the share menu is
  // built again.
  mShareMenuOpen = false;
}

void ZCaptionControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Bound fields get the kit's prompt for value index 0; unbound ones get a text entry seeded with
  // the current text.
  if (GetParam())
    IControl::PromptUserInput(mRECT, 0);
  else if (GetUI())
    GetUI()->CreateTextEntry(*this, mText, mRECT, mStr.c_str(), 0);
}

void ZCaptionControl::OnTextEntryCompletion(const char* str, int)
{
  SetStr(str);
  SetDirty(true);
  if (GetActionFunction())
    GetActionFunction()(this);
}

void ZCaptionControl::OnMouseOver(float, float, const IMouseMod&)
{
  const IParam* pParam = GetParam();
  // Enumerated and unbound fields get neither the vertical cursor nor the hover highlight.
  if (!GetUI() || !pParam || pParam->Type() == IParam::kTypeEnum)
    return;
  mMouseIsOver = true;
  GetUI()->SetMouseCursor(ECursor::SIZENS);
  SetDirty(false);
}

void ZCaptionControl::OnMouseOut()
{
  // Only undoes a hover that OnMouseOver set, so the cursor is left alone for fields that never
  // changed it.
  if (!mMouseIsOver)
    return;
  if (GetUI())
    GetUI()->SetMouseCursor(ECursor::ARROW);
  mMouseIsOver = false;
  SetDirty(false);
}

void ZCaptionControl::OnResize()
{
  SetTargetRECT(MakeRects(mRECT, false));
  // Cleared so the frame is not drawn highlighted after a resize until the pointer comes over it
  // again.
  mMouseIsOver = false;
}

void ZCaptionControl::OnMouseDrag(float, float, float, float dY, const IMouseMod& mod)
{
  const IParam* pParam = GetParam();
  if (!pParam)
    return;
  // Every move starts from the parameter's value, so a stepped one moves only when a single event
  // carries it more than half a step.
  double value = pParam->Value();
  if (pParam->GetStepped() && pParam->GetStep() > 0.)
    value = std::round(value / pParam->GetStep()) * pParam->GetStep();
  // Clamped in plain units and then again in normalized units, so a snapped value past either end
  // still maps into 0..1.
  value = std::clamp(value, pParam->GetMin(), pParam->GetMax());
  SetValue(std::clamp(pParam->ToNormalized(value), 0., 1.));

  const double gearing = IsFineControl(mod, false) ? kFineGearing : kGearing;
  // Top minus bottom is negative, so moving up (negative dY) raises the value. For example, 10 px
  // up on a 20 px field adds -10 / -20 / 4 = 0.125 of the range, or 0.0125 when fine.
  const float height = mRECT.T - mRECT.B;
  SetValue(GetValue() + static_cast<double>(dY) / static_cast<double>(height) / gearing);
  SetDirty(true);
}

std::string ZCaptionControl::DisplayWithLabel() const
{
  const IParam* pParam = GetParam();
  // Needs a bound parameter; both of its callers check GetParam first.
  return pParam->GetDisplay(pParam->FromNormalized(GetValue())) + ' ' + pParam->GetLabel();
}

void ZCaptionControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  // With shadows on, only the frame goes into the layer, so the drop shadow is cast by the frame
  // alone.
  if (mStyle.drawShadows)
    g.StartLayer(this, mRECT, false);
  DrawPressableShape(g, EVShape::Rectangle, mWidgetBounds, false, mMouseIsOver, IsDisabled());
  if (mStyle.drawShadows)
  {
    if (ILayerPtr layer = g.EndLayer())
    {
      g.ApplyLayerDropShadow(layer, IShadow(GetColor(kSH), mStyle.dropShadowBlur, mStyle.dropShadowOffsetX, mStyle.dropShadowOffsetY,
                                            mStyle.dropShadowOpacity, true));
      g.DrawLayer(layer);
    }
  }
  // Bound fields rebuild their text from the value on every draw, replacing any text from SetText
  // or an entry.
  if (GetParam())
    mStr = DisplayWithLabel();
  // An empty text draws nothing, the frame above stays.
  g.DrawText(mStyle.valueText, mStr.c_str(), IRECT(mWidgetBounds.L + kTextInset, mWidgetBounds.T, mWidgetBounds.R - kTextInset, mWidgetBounds.B),
             &mBlend);
  DrawLights(g, static_cast<int>(mRECT.R - kLightInset), static_cast<int>(mRECT.B - kLightInset));
}
