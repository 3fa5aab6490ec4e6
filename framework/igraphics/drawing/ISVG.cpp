#include "igraphics/drawing/ISVG.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace iplug::igraphics
{

ISVG::ISVG(_RsvgHandle* handle, float width, float height)
: mHandle(handle)
, mWidth(width)
, mHeight(height)
{
}

ISVG::~ISVG()
{
  g_object_unref(mHandle);
}

std::unique_ptr<ISVG> ISVG::LoadFromFile(const std::string& path)
{
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle)
  {
    if (error)
      g_error_free(error);
    return nullptr;
  }
  gboolean hasWidth = FALSE;
  gboolean hasHeight = FALSE;
  gboolean hasViewBox = FALSE;
  RsvgLength width{};
  RsvgLength height{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  double w = 0.;
  double h = 0.;
  if (hasViewBox)
  {
    w = viewBox.width;
    h = viewBox.height;
  }
  else if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h))
  {
    w = 0.;
    h = 0.;
  }
  return std::unique_ptr<ISVG>(new ISVG(handle, static_cast<float>(w), static_cast<float>(h)));
}

void ISVG::Draw(_cairo* cr, const IRECT& bounds) const
{
  const RsvgRectangle viewport{bounds.L, bounds.T, bounds.W(), bounds.H()};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(mHandle, cr, &viewport, &error) && error)
    g_error_free(error);
}

} // namespace iplug::igraphics
