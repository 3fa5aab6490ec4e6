/*
 * Fonts are kept by id, and a lookup for an unknown id falls back to DEFAULT_FONT, else gives
 * null. MeasureText sizes a box as the measured width by the text size and places it in bounds by
 * the alignments. DrawText fills the font's glyph outlines in that box, optionally rotated.
 */
#include "igraphics/IGraphics.h"

#include <cmath>
#include <numbers>

#include "igraphics/drawing/CairoHelpers.h"
#include "igraphics/drawing/IFont.h"

// Fonts by id; text measured, and drawn as the glyphs' outlines.

namespace iplug::igraphics
{

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrPath)
{
  if (!fontID)
    return false;
  const std::string path = LocateResource(fileNameOrPath);
  auto font = IFont::LoadFromFile(path);
  if (!font)
  {
    mFailedResources.push_back(path);
    return false;
  }
  // A font loaded again under the same id replaces the old one, and everything is marked dirty so
  // text redraws with it.
  mFonts[fontID] = std::move(font);
  mAllDirty = true;
  return true;
}

bool IGraphics::HasFont(const char* fontID) const
{
  return fontID && mFonts.count(fontID) > 0;
}

const IFont* IGraphics::FindFont(const std::string& fontID) const
{
  auto it = mFonts.find(fontID);
  if (it == mFonts.end())
    it = mFonts.find(DEFAULT_FONT);
  return it == mFonts.end() ? nullptr : it->second.get();
}

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  const IFont* font = FindFont(text.mFont);
  // With no font or string the width is 0 and the box is still placed: centred in bounds from 0 to
  // 100 it becomes a zero-width box at x 50, while a text 40 wide centred there starts at 30.
  const float w = font && str ? font->MeasureWidth(str, text.mSize) : 0.f;
  const float h = text.mSize;
  float x = bounds.L;
  switch (text.mAlign)
  {
    case EAlign::Near: x = bounds.L; break;
    case EAlign::Center: x = bounds.MW() - 0.5f * w; break;
    case EAlign::Far: x = bounds.R - w; break;
  }
  float y = bounds.T;
  switch (text.mVAlign)
  {
    case EVAlign::Top: y = bounds.T; break;
    case EVAlign::Middle: y = bounds.MH() - 0.5f * h; break;
    case EVAlign::Bottom: y = bounds.B - h; break;
  }
  bounds = IRECT(x, y, x + w, y + h);
  return w;
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  const IFont* font = FindFont(text.mFont);
  if (font && str && *str && AllFinite(bounds, text.mSize, text.mAngle))
  {
    IRECT box = bounds;
    MeasureText(text, str, box);
    FillShape(Context(), text.mFGColor, pBlend, [&](cairo_t* cr) {
      if (text.mAngle != 0.f)
      {
        cairo_translate(cr, bounds.MW(), bounds.MH());
        cairo_rotate(cr, static_cast<double>(text.mAngle) * std::numbers::pi / 180.);
        cairo_translate(cr, -bounds.MW(), -bounds.MH());
      }
      // The baseline is the box's top plus the ascent; a rotation turns about the centre of
      // bounds, not of the measured box.
      font->AppendTextPath(cr, str, box.L, box.T + font->Ascent(text.mSize), text.mSize);
    });
  }
  if (mRecorder)
  {
    DrawOp op = MakeOp(EDrawOp::DrawText, text.mFGColor, pBlend, bounds);
    op.mText = str ? str : "";
    op.mTextStyle = text;
    Record(std::move(op));
  }
}

} // namespace iplug::igraphics
