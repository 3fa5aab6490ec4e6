/*
 * Holds a TrueType font in memory with stb_truetype and, for UTF-8 text at a given size, measures
 * its width or appends its outline to a Cairo path. MeasureWidth and AppendTextPath walk the
 * string alike with NextCodepoint, adding kerning between each pair and then each glyph's advance,
 * so the outline and the measured width agree. Scale turns font units into canvas units, and
 * outlines are flipped because font y grows upward.
 */
#include "igraphics/drawing/IFont.h"

#include <cairo.h>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace iplug::igraphics
{

namespace
{

/** Decodes one UTF-8 sequence and advances p; malformed bytes read as U+FFFD. */
int NextCodepoint(const unsigned char*& p)
{
  const unsigned char c = *p++;
  if (c < 0x80)
    return c;
  int extra = 0;
  int cp = 0;
  // The lead byte's top bits give the count of continuation bytes: 110xxxxx one, 1110xxxx two,
  // 11110xxx three; a stray continuation or any other byte reads as U+FFFD.
  if ((c & 0xE0) == 0xC0)
  {
    extra = 1;
    cp = c & 0x1F;
  }
  else if ((c & 0xF0) == 0xE0)
  {
    extra = 2;
    cp = c & 0x0F;
  }
  else if ((c & 0xF8) == 0xF0)
  {
    extra = 3;
    cp = c & 0x07;
  }
  else
    return 0xFFFD;
  for (int i = 0; i < extra; ++i)
  {
    // A byte that is not a continuation, the terminator included, is left unread so the caller's
    // loop sees it next; the sequence reads as U+FFFD.
    if ((*p & 0xC0) != 0x80)
      return 0xFFFD;
    cp = (cp << 6) | (*p++ & 0x3F);
  }
  return cp;
}

/** Frees a glyph's outline, which stb_truetype allocated. */
struct ReleaseShape
{
  const stbtt_fontinfo* mInfo;
  void operator()(stbtt_vertex* vertices) const { stbtt_FreeShape(mInfo, vertices); }
};

} // namespace

IFont::IFont(std::vector<unsigned char> data, std::unique_ptr<stbtt_fontinfo> info)
: mData(std::move(data))
, mInfo(std::move(info))
{
  // The line gap is read but not kept; sizes depend only on ascent and descent.
  int lineGap = 0;
  stbtt_GetFontVMetrics(mInfo.get(), &mAscent, &mDescent, &lineGap);
}

IFont::~IFont() = default;

std::unique_ptr<IFont> IFont::LoadFromFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return nullptr;
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (data.size() < 12)
    return nullptr;
  // Index 0 takes the first font of a collection; a negative offset means no font was found.
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0)
    return nullptr;
  auto info = std::make_unique<stbtt_fontinfo>();
  if (!stbtt_InitFont(info.get(), data.data(), offset))
    return nullptr;
  // The info points into the vector's heap block, which moving the vector keeps in place.
  return std::unique_ptr<IFont>(new IFont(std::move(data), std::move(info)));
}

float IFont::Scale(float size) const
{
  // stb_truetype maps ascent minus descent onto size, which is what makes size the height of the
  // line box.
  return stbtt_ScaleForPixelHeight(mInfo.get(), size);
}

float IFont::Ascent(float size) const
{
  return static_cast<float>(mAscent) * Scale(size);
}

float IFont::MeasureWidth(const char* utf8, float size) const
{
  if (!utf8)
    return 0.f;
  const float scale = Scale(size);
  float width = 0.f;
  int previous = 0;
  for (auto p = reinterpret_cast<const unsigned char*>(utf8); *p;)
  {
    const int cp = NextCodepoint(p);
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(mInfo.get(), cp, &advance, &leftBearing);
    // previous is 0 only before the first glyph, since a codepoint of 0 ends the loop, so kerning
    // is added only between pairs.
    if (previous)
      width += static_cast<float>(stbtt_GetCodepointKernAdvance(mInfo.get(), previous, cp)) * scale;
    width += static_cast<float>(advance) * scale;
    previous = cp;
  }
  return width;
}

void IFont::AppendTextPath(_cairo* cr, const char* utf8, float x, float baseline, float size) const
{
  if (!utf8)
    return;
  const double scale = Scale(size);
  double penX = x;
  int previous = 0;
  for (auto p = reinterpret_cast<const unsigned char*>(utf8); *p;)
  {
    const int cp = NextCodepoint(p);
    if (previous)
      penX += stbtt_GetCodepointKernAdvance(mInfo.get(), previous, cp) * scale;
    // Font units to canvas: x scales out from the pen, y scales and flips around the baseline.
    const auto px = [&](double fx) { return penX + fx * scale; };
    const auto py = [&](double fy) { return static_cast<double>(baseline) - fy * scale; };

    stbtt_vertex* vertices = nullptr;
    const int n = stbtt_GetCodepointShape(mInfo.get(), cp, &vertices);
    // The outline is freed at the end of each glyph, however the loop below leaves.
    const std::unique_ptr<stbtt_vertex, ReleaseShape> shape(vertices, ReleaseShape{mInfo.get()});
    double lastX = 0.;
    double lastY = 0.;
    for (int i = 0; i < n; ++i)
    {
      const stbtt_vertex& v = vertices[i];
      const double vx = px(v.x);
      const double vy = py(v.y);
      switch (v.type)
      {
        // A move starts a new contour, so the one before it is closed first.
        case STBTT_vmove:
          cairo_close_path(cr);
          cairo_move_to(cr, vx, vy);
          break;
        case STBTT_vline:
          cairo_line_to(cr, vx, vy);
          break;
        case STBTT_vcurve:
        {
          // A quadratic Bezier is the cubic whose controls lie 2/3 of the way to its one control.
          const double qx = px(v.cx);
          const double qy = py(v.cy);
          // With the pen at (0, 0), control (3, 3) and end (6, 0), the cubic's controls are (2, 2)
          // and (4, 2).
          cairo_curve_to(cr, lastX + 2. / 3. * (qx - lastX), lastY + 2. / 3. * (qy - lastY), vx + 2. / 3. * (qx - vx),
                         vy + 2. / 3. * (qy - vy), vx, vy);
          break;
        }
        case STBTT_vcubic:
          cairo_curve_to(cr, px(v.cx), py(v.cy), px(v.cx1), py(v.cy1), vx, vy);
          break;
        default:
          break;
      }
      // The current point is tracked because the quadratic conversion starts from it.
      lastX = vx;
      lastY = vy;
    }
    // A glyph with no outline, such as a space, adds nothing to the path but still advances the
    // pen.
    if (n > 0)
      cairo_close_path(cr);

    int advance = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(mInfo.get(), cp, &advance, &leftBearing);
    penX += advance * scale;
    previous = cp;
  }
}

} // namespace iplug::igraphics
