#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "igraphics/IGraphicsConstants.h"
#include "igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

/** A rectangle in canvas units: left, top, right, bottom. */
struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b)
  : L(l), T(t), R(r), B(b)
  {
  }

  static IRECT MakeXYWH(float l, float t, float w, float h) { return {l, t, l + w, t + h}; }
  static IRECT MakeMidXYWH(float cx, float cy, float w, float h) { return {cx - w / 2.f, cy - h / 2.f, cx + w / 2.f, cy + h / 2.f}; }

  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  float Area() const { return W() * H(); }
  float GetLengthOfShortestSide() const { return std::min(W(), H()); }

  bool operator==(const IRECT& other) const { return L == other.L && T == other.T && R == other.R && B == other.B; }
  bool operator!=(const IRECT& other) const { return !(*this == other); }

  /** Left and top edges included, right and bottom excluded, so that neighbours never share a point. */
  bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  bool Contains(const IRECT& r) const { return !Empty() && r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  bool Intersects(const IRECT& r) const { return !Empty() && !r.Empty() && r.L < R && r.R > L && r.T < B && r.B > T; }

  /** The common part, or an empty rectangle when there is none. */
  IRECT Intersect(const IRECT& r) const
  {
    if (!Intersects(r))
      return {};
    return {std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B)};
  }

  /** The smallest rectangle holding both; an empty one adds nothing. */
  IRECT Union(const IRECT& r) const
  {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return {std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B)};
  }

  /** Positive padding grows the rectangle, negative padding shrinks it. */
  IRECT GetPadded(float padding) const { return {L - padding, T - padding, R + padding, B + padding}; }
  IRECT GetPadded(float padL, float padT, float padR, float padB) const { return {L + padL, T + padT, R + padR, B + padB}; }
  IRECT GetHPadded(float padding) const { return {L - padding, T, R + padding, B}; }
  IRECT GetVPadded(float padding) const { return {L, T - padding, R, B + padding}; }
  void Pad(float padding) { *this = GetPadded(padding); }
  void Pad(float padL, float padT, float padR, float padB) { *this = GetPadded(padL, padT, padR, padB); }

  IRECT GetTranslated(float x, float y) const { return {L + x, T + y, R + x, B + y}; }
  IRECT GetHShifted(float x) const { return GetTranslated(x, 0.f); }
  IRECT GetVShifted(float y) const { return GetTranslated(0.f, y); }
  void Translate(float x, float y) { *this = GetTranslated(x, y); }

  /** Every edge moved away from or toward the centre by the factor. */
  IRECT GetScaledAboutCentre(float scale) const
  {
    const float hw = 0.5f * W() * scale;
    const float hh = 0.5f * H() * scale;
    return {MW() - hw, MH() - hh, MW() + hw, MH() + hh};
  }
  void ScaleAboutCentre(float scale) { *this = GetScaledAboutCentre(scale); }
  /** Every coordinate multiplied, as canvas units become device pixels. */
  IRECT GetScaled(float scale) const { return {L * scale, T * scale, R * scale, B * scale}; }

  IRECT GetCentredInside(float w, float h) const { return MakeMidXYWH(MW(), MH(), w, h); }
  IRECT GetCentredInside(float size) const { return GetCentredInside(size, size); }
  /** The largest centred square that fits. */
  IRECT GetCentredSquare() const { return GetCentredInside(GetLengthOfShortestSide()); }
  IRECT GetMidHPadded(float padding) const { return {MW() - padding, T, MW() + padding, B}; }
  IRECT GetMidVPadded(float padding) const { return {L, MH() - padding, R, MH() + padding}; }

  IRECT GetFromTop(float amount) const { return {L, T, R, T + amount}; }
  IRECT GetFromBottom(float amount) const { return {L, B - amount, R, B}; }
  IRECT GetFromLeft(float amount) const { return {L, T, L + amount, B}; }
  IRECT GetFromRight(float amount) const { return {R - amount, T, R, B}; }
  IRECT GetReducedFromTop(float amount) const { return {L, T + amount, R, B}; }
  IRECT GetReducedFromBottom(float amount) const { return {L, T, R, B - amount}; }
  IRECT GetReducedFromLeft(float amount) const { return {L + amount, T, R, B}; }
  IRECT GetReducedFromRight(float amount) const { return {L, T, R - amount, B}; }
  /** Cut a strip off one side and return it; the rectangle keeps the rest. */
  IRECT ReduceFromTop(float amount) { const IRECT r = GetFromTop(amount); T += amount; return r; }
  IRECT ReduceFromBottom(float amount) { const IRECT r = GetFromBottom(amount); B -= amount; return r; }
  IRECT ReduceFromLeft(float amount) { const IRECT r = GetFromLeft(amount); L += amount; return r; }
  IRECT ReduceFromRight(float amount) { const IRECT r = GetFromRight(amount); R -= amount; return r; }

  IRECT GetLeftHalf() const { return GetFromLeft(0.5f * W()); }
  IRECT GetRightHalf() const { return GetFromRight(0.5f * W()); }
  IRECT GetTopHalf() const { return GetFromTop(0.5f * H()); }
  IRECT GetBottomHalf() const { return GetFromBottom(0.5f * H()); }

  /** A fraction of the width, from the left (or the right). */
  IRECT FracRectHorizontal(float frac, bool fromRight = false) const { return fromRight ? GetFromRight(W() * frac) : GetFromLeft(W() * frac); }
  /** A fraction of the height, from the bottom (or the top), as a level rises from the bottom. */
  IRECT FracRectVertical(float frac, bool fromTop = false) const { return fromTop ? GetFromTop(H() * frac) : GetFromBottom(H() * frac); }
  IRECT FracRect(EDirection layoutDir, float frac, bool fromEndOrTop = false) const
  {
    return layoutDir == EDirection::Vertical ? FracRectVertical(frac, fromEndOrTop) : FracRectHorizontal(frac, fromEndOrTop);
  }

  /** Slice i of n equal slices, left to right (top to bottom). */
  IRECT SubRectHorizontal(int numSlices, int sliceIdx) const
  {
    const float w = W() / static_cast<float>(numSlices);
    const float l = L + w * static_cast<float>(sliceIdx);
    return {l, T, l + w, B};
  }
  IRECT SubRectVertical(int numSlices, int sliceIdx) const
  {
    const float h = H() / static_cast<float>(numSlices);
    const float t = T + h * static_cast<float>(sliceIdx);
    return {L, t, R, t + h};
  }
  IRECT SubRect(EDirection layoutDir, int numSlices, int sliceIdx) const
  {
    return layoutDir == EDirection::Vertical ? SubRectVertical(numSlices, sliceIdx) : SubRectHorizontal(numSlices, sliceIdx);
  }
  /** Cell (row, col) of an nRows x nCols grid, cells counted from the top-left. */
  IRECT GetGridCell(int row, int col, int nRows, int nCols) const { return SubRectVertical(nRows, row).SubRectHorizontal(nCols, col); }

  /** Outward to whole units, so that a dirty area covers every pixel it touches. */
  IRECT GetPixelAligned() const { return {std::floor(L), std::floor(T), std::ceil(R), std::ceil(B)}; }
  /** Each edge to the nearest whole unit. */
  IRECT GetPixelSnapped() const { return {std::round(L), std::round(T), std::round(R), std::round(B)}; }
};

/** A colour, each channel 0..255. */
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b)
  : A(a), R(r), G(g), B(b)
  {
  }

  bool operator==(const IColor& other) const { return A == other.A && R == other.R && G == other.G && B == other.B; }
  bool operator!=(const IColor& other) const { return !(*this == other); }

  /** All four channels zero: a colour that draws nothing. */
  bool Empty() const { return A == 0 && R == 0 && G == 0 && B == 0; }
  void Clamp()
  {
    A = std::clamp(A, 0, 255);
    R = std::clamp(R, 0, 255);
    G = std::clamp(G, 0, 255);
    B = std::clamp(B, 0, 255);
  }
  /** The same colour with the opacity 0..1. */
  IColor WithOpacity(float alpha) const { return {static_cast<int>(std::clamp(alpha, 0.f, 1.f) * 255.f), R, G, B}; }
  /** Brighter (c > 0) or darker (c < 0), c in -1..1. */
  IColor WithContrast(float c) const
  {
    const int mod = static_cast<int>(c * 255.f);
    IColor n(A, R + mod, G + mod, B + mod);
    n.Clamp();
    return n;
  }
  float GetLuminosity() const { return static_cast<float>(std::min({R, G, B}) + std::max({R, G, B})) / 255.f / 2.f; }

  /** From hue, saturation and lightness (each 0..1) and opacity: the usual HSL rule, channels
      scaled by 255 and truncated. */
  static IColor FromHSLA(float h, float s, float l, float a = 1.f)
  {
    const auto channel = [](float hue, float m1, float m2) {
      if (hue < 0.f)
        hue += 1.f;
      if (hue > 1.f)
        hue -= 1.f;
      if (hue < 1.f / 6.f)
        return m1 + (m2 - m1) * hue * 6.f;
      if (hue < 3.f / 6.f)
        return m2;
      if (hue < 4.f / 6.f)
        return m1 + (m2 - m1) * (2.f / 3.f - hue) * 6.f;
      return m1;
    };
    h = std::fmod(h, 1.f);
    if (h < 0.f)
      h += 1.f;
    s = std::clamp(s, 0.f, 1.f);
    l = std::clamp(l, 0.f, 1.f);
    const float m2 = l <= 0.5f ? l * (1.f + s) : l + s - l * s;
    const float m1 = 2.f * l - m2;
    return {static_cast<int>(std::clamp(a, 0.f, 1.f) * 255.f), static_cast<int>(channel(h + 1.f / 3.f, m1, m2) * 255.f),
            static_cast<int>(channel(h, m1, m2) * 255.f), static_cast<int>(channel(h - 1.f / 3.f, m1, m2) * 255.f)};
  }

  /** From 0xRRGGBB. */
  static IColor FromColorCode(int colorCode, int alpha = 255)
  {
    return {alpha, (colorCode >> 16) & 0xFF, (colorCode >> 8) & 0xFF, colorCode & 0xFF};
  }
};

constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
constexpr IColor COLOR_BLACK(255, 0, 0, 0);
constexpr IColor COLOR_BLACK_DROP_SHADOW(128, 0, 0, 0);
constexpr IColor COLOR_GRAY(255, 127, 127, 127);
constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
constexpr IColor COLOR_WHITE(255, 255, 255, 255);
constexpr IColor COLOR_RED(255, 255, 0, 0);
constexpr IColor COLOR_GREEN(255, 0, 255, 0);
constexpr IColor COLOR_BLUE(255, 0, 0, 255);
constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
constexpr IColor COLOR_ORANGE(255, 255, 127, 0);

constexpr IColor DEFAULT_BGCOLOR = COLOR_TRANSPARENT;
constexpr IColor DEFAULT_FGCOLOR = COLOR_MID_GRAY;
constexpr IColor DEFAULT_PRCOLOR = COLOR_LIGHT_GRAY;
constexpr IColor DEFAULT_FRCOLOR = COLOR_DARK_GRAY;
constexpr IColor DEFAULT_HLCOLOR = COLOR_TRANSLUCENT;
constexpr IColor DEFAULT_SHCOLOR(60, 0, 0, 0);
constexpr IColor DEFAULT_X1COLOR = COLOR_BLACK;
constexpr IColor DEFAULT_X2COLOR = COLOR_GREEN;
constexpr IColor DEFAULT_X3COLOR = COLOR_BLUE;
constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

/** How a drawing is composited: the operator and an opacity 0..1 that scales the paint's alpha. */
struct IBlend
{
  EBlend mMethod = EBlend::Default;
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr IBlend(EBlend method, float weight = 1.f)
  : mMethod(method), mWeight(std::clamp(weight, 0.f, 1.f))
  {
  }

  bool operator==(const IBlend& other) const { return mMethod == other.mMethod && mWeight == other.mWeight; }
};

/** The weight of an optional blend: 1 without one. */
inline float BlendWeight(const IBlend* pBlend) { return pBlend ? pBlend->mWeight : 1.f; }

/** How a path's outline is stroked. */
struct IStrokeOptions
{
  struct DashOptions
  {
    std::vector<float> mArray; // dash and gap lengths; empty means a solid line
    float mOffset = 0.f;

    bool operator==(const DashOptions& other) const { return mArray == other.mArray && mOffset == other.mOffset; }
  };

  float mMiterLimit = 10.f;
  bool mPreserve = false; // keep the path after stroking, to fill it next
  ELineCap mCapOption = ELineCap::Butt;
  ELineJoin mJoinOption = ELineJoin::Miter;
  DashOptions mDash;

  bool operator==(const IStrokeOptions& other) const
  {
    return mMiterLimit == other.mMiterLimit && mPreserve == other.mPreserve && mCapOption == other.mCapOption &&
           mJoinOption == other.mJoinOption && mDash == other.mDash;
  }
};

struct IFillOptions
{
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false; // keep the path after filling, to stroke it next
};

struct IColorStop
{
  IColor mColor;
  float mOffset = 0.f; // 0..1 along the gradient
};

/** A paint: a solid colour, or a linear or radial gradient in canvas units. */
struct IPattern
{
  EPatternType mType = EPatternType::Solid;
  std::vector<IColorStop> mStops;
  float mX1 = 0.f; // linear: start point; radial: centre
  float mY1 = 0.f;
  float mX2 = 0.f; // linear: end point
  float mY2 = 0.f;
  float mRadius = 0.f; // radial: where offset 1 lies

  IPattern(const IColor& color = COLOR_BLACK)
  : mStops{{color, 0.f}}
  {
  }

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2, std::initializer_list<IColorStop> stops)
  {
    IPattern p;
    p.mType = EPatternType::Linear;
    p.mStops = stops;
    p.mX1 = x1;
    p.mY1 = y1;
    p.mX2 = x2;
    p.mY2 = y2;
    return p;
  }

  static IPattern CreateRadialGradient(float cx, float cy, float radius, std::initializer_list<IColorStop> stops)
  {
    IPattern p;
    p.mType = EPatternType::Radial;
    p.mStops = stops;
    p.mX1 = cx;
    p.mY1 = cy;
    p.mRadius = radius;
    return p;
  }

  int NStops() const { return static_cast<int>(mStops.size()); }
  const IColorStop& GetStop(int idx) const { return mStops[static_cast<size_t>(idx)]; }
  /** The colour of a solid pattern (the first stop of a gradient). */
  IColor GetColor() const { return mStops.empty() ? COLOR_TRANSPARENT : mStops.front().mColor; }
};

/** A layer's drop shadow: the paint of the shadow, its blur size, its offset and opacity, and whether
    the layer's own content stays drawn above it. */
struct IShadow
{
  IPattern mPattern = COLOR_BLACK;
  float mBlurSize = 0.f;
  float mXOffset = 0.f;
  float mYOffset = 0.f;
  float mOpacity = 1.f;
  bool mDrawForeground = true;

  IShadow() = default;
  IShadow(const IPattern& pattern, float blurSize, float xOffset, float yOffset, float opacity, bool drawForeground = true)
  : mPattern(pattern), mBlurSize(blurSize), mXOffset(xOffset), mYOffset(yOffset), mOpacity(opacity), mDrawForeground(drawForeground)
  {
  }
};

/** How text looks: font id, size (the height of the font's line box in canvas units), colour,
    alignment in its rectangle, rotation, and the colours of a text entry field opened over it. */
struct IText
{
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  std::string mFont = DEFAULT_FONT;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f; // degrees, clockwise
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  IText(float size, const IColor& color = DEFAULT_TEXT_FGCOLOR, const char* fontID = nullptr, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.f, const IColor& textEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR,
        const IColor& textEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR)
  : mSize(size), mFGColor(color), mFont(fontID ? fontID : DEFAULT_FONT), mAlign(align), mVAlign(valign), mAngle(angle),
    mTextEntryBGColor(textEntryBGColor), mTextEntryFGColor(textEntryFGColor)
  {
  }
  IText(float size, EVAlign valign, const IColor& color = DEFAULT_TEXT_FGCOLOR)
  : IText(size, color, nullptr, EAlign::Center, valign)
  {
  }
  IText(float size, EAlign align, const IColor& color = DEFAULT_TEXT_FGCOLOR)
  : IText(size, color, nullptr, align)
  {
  }

  IText WithSize(float size) const { IText t = *this; t.mSize = size; return t; }
  IText WithFGColor(const IColor& color) const { IText t = *this; t.mFGColor = color; return t; }
  IText WithFont(const char* fontID) const { IText t = *this; t.mFont = fontID ? fontID : DEFAULT_FONT; return t; }
  IText WithAlign(EAlign align) const { IText t = *this; t.mAlign = align; return t; }
  IText WithVAlign(EVAlign valign) const { IText t = *this; t.mVAlign = valign; return t; }
  IText WithAngle(float angle) const { IText t = *this; t.mAngle = angle; return t; }
  IText WithTEColors(const IColor& bg, const IColor& fg) const { IText t = *this; t.mTextEntryBGColor = bg; t.mTextEntryFGColor = fg; return t; }
};

const IText DEFAULT_TEXT{};
const IText DEFAULT_LABEL_TEXT{19.f, EVAlign::Top};
const IText DEFAULT_VALUE_TEXT{DEFAULT_TEXT_SIZE, EVAlign::Bottom};

/** The nine colours of a vector control, indexed by EVColor. */
struct IVColorSpec
{
  std::array<IColor, kNumVColors> mColors{DEFAULT_BGCOLOR, DEFAULT_FGCOLOR, DEFAULT_PRCOLOR, DEFAULT_FRCOLOR, DEFAULT_HLCOLOR,
                                          DEFAULT_SHCOLOR, DEFAULT_X1COLOR, DEFAULT_X2COLOR, DEFAULT_X3COLOR};

  IVColorSpec() = default;
  /** The given colours in EVColor order; colours not given keep their defaults. */
  IVColorSpec(std::initializer_list<IColor> colors)
  {
    int i = 0;
    for (const IColor& c : colors)
    {
      if (i >= kNumVColors)
        break;
      mColors[static_cast<size_t>(i++)] = c;
    }
  }

  const IColor& GetColor(EVColor color) const { return mColors[static_cast<size_t>(color)]; }
  void SetColor(EVColor color, const IColor& value) { mColors[static_cast<size_t>(color)] = value; }
};

/** The look of a vector control. Beside the usual flags, sizes and colours it carries the knob's
    pointer, arcs and angle range and the four fields of the layer drop shadow. Angles are degrees,
    0 pointing up, growing clockwise. */
struct IVStyle
{
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  float roundness = DEFAULT_ROUNDNESS;
  float frameThickness = DEFAULT_FRAME_THICKNESS;
  float pointerThickness = 1.f;
  float shadowOffset = DEFAULT_SHADOW_OFFSET;
  float dropShadowOffsetX = 3.f;
  float dropShadowOffsetY = 3.f;
  float dropShadowBlur = 0.f;
  float dropShadowOpacity = 1.f;
  float widgetFrac = DEFAULT_WIDGET_FRAC;
  float pointerInnerFrac = 0.2f;
  float pointerOuterFrac = 0.8f;
  float angle = DEFAULT_WIDGET_ANGLE;
  float valueArcThickness = 2.f;
  float trackArcThickness = 2.f;
  float anchorFrac = 0.f;
  float minAngle = -135.f;
  float maxAngle = 135.f;
  IStrokeOptions arcStroke;
  IStrokeOptions pointerStroke;
  IVColorSpec colorSpec;
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;

  IVStyle() = default;
  /** The given colours in EVColor order, every other field at its default. */
  IVStyle(std::initializer_list<IColor> colors)
  : colorSpec(colors)
  {
  }

  const IColor& GetColor(EVColor color) const { return colorSpec.GetColor(color); }

  IVStyle WithHideCursor(bool v = true) const { IVStyle s = *this; s.hideCursor = v; return s; }
  IVStyle WithShowLabel(bool v = true) const { IVStyle s = *this; s.showLabel = v; return s; }
  IVStyle WithShowValue(bool v = true) const { IVStyle s = *this; s.showValue = v; return s; }
  IVStyle WithDrawFrame(bool v = true) const { IVStyle s = *this; s.drawFrame = v; return s; }
  IVStyle WithDrawShadows(bool v = true) const { IVStyle s = *this; s.drawShadows = v; return s; }
  IVStyle WithEmboss(bool v = true) const { IVStyle s = *this; s.emboss = v; return s; }
  IVStyle WithRoundness(float v) const { IVStyle s = *this; s.roundness = v; return s; }
  IVStyle WithFrameThickness(float v) const { IVStyle s = *this; s.frameThickness = v; return s; }
  IVStyle WithPointerThickness(float v) const { IVStyle s = *this; s.pointerThickness = v; return s; }
  IVStyle WithShadowOffset(float v) const { IVStyle s = *this; s.shadowOffset = v; return s; }
  IVStyle WithWidgetFrac(float v) const { IVStyle s = *this; s.widgetFrac = v; return s; }
  IVStyle WithAngle(float v) const { IVStyle s = *this; s.angle = v; return s; }
  IVStyle WithColor(EVColor idx, const IColor& color) const { IVStyle s = *this; s.colorSpec.SetColor(idx, color); return s; }
  IVStyle WithColors(const IVColorSpec& spec) const { IVStyle s = *this; s.colorSpec = spec; return s; }
  IVStyle WithLabelText(const IText& text) const { IVStyle s = *this; s.labelText = text; return s; }
  IVStyle WithValueText(const IText& text) const { IVStyle s = *this; s.valueText = text; return s; }
};

const IVStyle DEFAULT_STYLE{};

/** The buttons and modifier keys of a mouse event: left, right, shift, control, alt. */
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;

  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
  : L(l), R(r), S(s), C(c), A(a)
  {
  }
};

} // namespace iplug::igraphics
