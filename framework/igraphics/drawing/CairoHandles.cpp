/*
 * Each overload hands a handle back to the library that made it: Cairo's destroy calls for
 * contexts, surfaces, patterns and paths, and librsvg's unref and error free, reached through
 * RsvgLibrary, for SVG handles and GErrors.
 */
#include "igraphics/drawing/CairoHandles.h"

#include <cairo.h>

#include "igraphics/drawing/RsvgLibrary.h"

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

// These handles exist only once librsvg is open.
void ReleaseHandle::operator()(_RsvgHandle* handle) const
{
  RsvgLibrary::Get()->mObjectUnref(handle);
}

void ReleaseHandle::operator()(_GError* error) const
{
  RsvgLibrary::Get()->mErrorFree(error);
}

} // namespace iplug::igraphics
