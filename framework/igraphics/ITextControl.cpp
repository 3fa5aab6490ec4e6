#include "igraphics/ITextControl.h"

#include "igraphics/IGraphics.h"

#include <vector>

namespace iplug::igraphics
{

namespace
{

// U+2026, which every font of the editor has.
constexpr const char* kEllipsis = "\xE2\x80\xA6";
// A control shrunk to its text may come out narrower than the text by a rounding of its edges.
constexpr float kFitSlack = 0.01f;

float Width(const IGraphics& g, const IText& text, const std::string& str)
{
  IRECT bounds;
  return g.MeasureText(text, str.c_str(), bounds);
}

/** The string as it fits in `width`: whole, or its longest beginning that fits with an ellipsis after it
    (without one when not even the ellipsis fits), cut between UTF-8 sequences. */
std::string FitToWidth(const IGraphics& g, const IText& text, const std::string& str, float width)
{
  const auto fits = [&](const std::string& s) { return Width(g, text, s) <= width + kFitSlack; };
  if (fits(str))
    return str;
  const std::string ending = fits(kEllipsis) ? kEllipsis : "";
  std::vector<size_t> cuts{0};
  for (size_t i = 1; i < str.size(); ++i)
  {
    if ((static_cast<unsigned char>(str[i]) & 0xC0) != 0x80)
      cuts.push_back(i);
  }
  // Binary search for the last cut that fits; the first, the ending alone, always does.
  size_t lo = 0;
  size_t hi = cuts.size() - 1;
  while (lo < hi)
  {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(str.substr(0, cuts[mid]) + ending))
      lo = mid;
    else
      hi = mid - 1;
  }
  return str.substr(0, cuts[lo]) + ending;
}

} // namespace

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
    g.DrawText(mText, FitToWidth(g, mText, mStr, mRECT.W()).c_str(), mRECT, &mBlend);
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
