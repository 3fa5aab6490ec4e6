#pragma once

#include <memory>
#include <string>
#include <vector>

struct _cairo;
struct stbtt_fontinfo;

namespace iplug::igraphics
{

/** A TrueType font read with stb_truetype. Sizes are the height of the font's line box (ascent plus
    descent) in canvas units, so a text of size s stands in a box s high. */
class IFont
{
public:
  /** Null when the file cannot be read or holds no usable font. */
  static std::unique_ptr<IFont> LoadFromFile(const std::string& path);

  ~IFont();
  IFont(const IFont&) = delete;
  IFont& operator=(const IFont&) = delete;

  /** The sum of the advances of the UTF-8 string's glyphs, with kerning. */
  float MeasureWidth(const char* utf8, float size) const;
  /** Distance from the top of the line box to the baseline. */
  float Ascent(float size) const;
  /** Adds the glyph outlines of the string to the context's path, the pen starting at (x, baseline). */
  void AppendTextPath(_cairo* cr, const char* utf8, float x, float baseline, float size) const;

private:
  IFont(std::vector<unsigned char> data, std::unique_ptr<stbtt_fontinfo> info);
  float Scale(float size) const;

  std::vector<unsigned char> mData; // stb_truetype reads the glyphs from here
  std::unique_ptr<stbtt_fontinfo> mInfo;
  int mAscent = 0; // font units
  int mDescent = 0;
};

} // namespace iplug::igraphics
