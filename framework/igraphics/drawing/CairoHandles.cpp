#include "igraphics/drawing/CairoHandles.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace iplug::igraphics
{

void ReleaseHandle::operator()(_cairo* cr) const
{
  cairo_destroy(cr);
}

void ReleaseHandle::operator()(_cairo_surface* surface) const
{
  cairo_surface_destroy(surface);
}

void ReleaseHandle::operator()(_cairo_pattern* pattern) const
{
  cairo_pattern_destroy(pattern);
}

void ReleaseHandle::operator()(cairo_path* path) const
{
  cairo_path_destroy(path);
}

void ReleaseHandle::operator()(_RsvgHandle* handle) const
{
  g_object_unref(handle);
}

void ReleaseHandle::operator()(_GError* error) const
{
  g_error_free(error);
}

} // namespace iplug::igraphics
