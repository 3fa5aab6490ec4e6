#pragma once

#include <memory>
#include <string>

#include "igraphics/IGraphicsStructs.h"
#include "igraphics/drawing/CairoHandles.h"

namespace iplug::igraphics
{

/** An SVG picture parsed by librsvg. */
class ISVG
{
public:
  /** Null when the file cannot be read or parsed. */
  static std::unique_ptr<ISVG> LoadFromFile(const std::string& path);

  /** The document's own size (its view box, else its width and height). */
  float Width() const { return mWidth; }
  float Height() const { return mHeight; }
  /** Draws the document scaled so that its view box fills bounds. */
  void Draw(_cairo* cr, const IRECT& bounds) const;

private:
  ISVG(RsvgHandlePtr handle, float width, float height);

  RsvgHandlePtr mHandle;
  float mWidth;
  float mHeight;
};

} // namespace iplug::igraphics
