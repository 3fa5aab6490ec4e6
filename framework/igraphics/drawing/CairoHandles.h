#pragma once

#include <memory>

// Owners of the Cairo and librsvg handles the drawing back end makes: each handle is released by the
// pointer that holds it. The handle types are only declared here, so that public headers can hold
// them without including Cairo.

struct _cairo;
struct _cairo_surface;
struct _cairo_pattern;
struct cairo_path;
struct _RsvgHandle;
struct _GError;

namespace iplug::igraphics
{

/** Gives a handle back to the library that made it. */
struct ReleaseHandle
{
  void operator()(_cairo* cr) const;
  void operator()(_cairo_surface* surface) const;
  void operator()(_cairo_pattern* pattern) const;
  void operator()(cairo_path* path) const;
  void operator()(_RsvgHandle* handle) const;
  void operator()(_GError* error) const;
};

using CairoPtr = std::unique_ptr<_cairo, ReleaseHandle>;
using CairoSurfacePtr = std::unique_ptr<_cairo_surface, ReleaseHandle>;
using CairoPatternPtr = std::unique_ptr<_cairo_pattern, ReleaseHandle>;
using CairoPathPtr = std::unique_ptr<cairo_path, ReleaseHandle>;
using RsvgHandlePtr = std::unique_ptr<_RsvgHandle, ReleaseHandle>;
using GErrorPtr = std::unique_ptr<_GError, ReleaseHandle>;

} // namespace iplug::igraphics
