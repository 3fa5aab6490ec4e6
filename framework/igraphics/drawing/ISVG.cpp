/*
 * An SVG document is parsed through the dynamically opened librsvg and kept as a handle with its
 * own size: the view box when it has one, else its intrinsic size in pixels, else 0 by 0. Drawing
 * renders the whole document into bounds as the viewport.
 */
#include "igraphics/drawing/ISVG.h"

#include <cairo.h>

#include "igraphics/drawing/RsvgLibrary.h"

namespace iplug::igraphics
{

ISVG::ISVG(RsvgHandlePtr handle, float width, float height)
: mHandle(std::move(handle))
, mWidth(width)
, mHeight(height)
{
}

std::unique_ptr<ISVG> ISVG::LoadFromFile(const std::string& path)
{
  const RsvgLibrary* const rsvg = RsvgLibrary::Get();
  // Also null when librsvg cannot be loaded at all.
  if (!rsvg)
    return nullptr;
  GError* error = nullptr;
  RsvgHandlePtr handle(rsvg->mNewFromFile(path.c_str(), &error));
  const GErrorPtr failure(error);
  if (!handle)
    return nullptr;
  gboolean hasWidth = FALSE;
  gboolean hasHeight = FALSE;
  gboolean hasViewBox = FALSE;
  RsvgLength width{};
  RsvgLength height{};
  RsvgRectangle viewBox{};
  rsvg->mGetIntrinsicDimensions(handle.get(), &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  double w = 0.;
  double h = 0.;
  if (hasViewBox)
  {
    w = viewBox.width;
    h = viewBox.height;
  }
  else if (!rsvg->mGetIntrinsicSizeInPixels(handle.get(), &w, &h))
  {
    // When librsvg reports no pixel size, the size is set back to 0 by 0.
    w = 0.;
    h = 0.;
  }
  return std::unique_ptr<ISVG>(new ISVG(std::move(handle), static_cast<float>(w), static_cast<float>(h)));
}

void ISVG::Draw(_cairo* cr, const IRECT& bounds) const
{
  const RsvgRectangle viewport{bounds.L, bounds.T, bounds.W(), bounds.H()};
  GError* error = nullptr;
  // A handle exists only once the library is open.
  RsvgLibrary::Get()->mRenderDocument(mHandle.get(), cr, &viewport, &error);
  // A picture that fails to render leaves the canvas as it was.
  const GErrorPtr failure(error);
}

} // namespace iplug::igraphics
