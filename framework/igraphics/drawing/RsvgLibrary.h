#pragma once

#include <librsvg/rsvg.h>

namespace iplug::igraphics
{

/** librsvg, opened at the first picture rather than at program start: loading it and the libraries
    it brings takes about 20 ms, which a render without a window would pay for nothing. */
class RsvgLibrary
{
public:
  /** The library, opened at the first call from any thread; null when it cannot be loaded. */
  static const RsvgLibrary* Get();

  RsvgLibrary(const RsvgLibrary&) = delete;
  RsvgLibrary& operator=(const RsvgLibrary&) = delete;

  decltype(&rsvg_handle_new_from_file) mNewFromFile = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) mGetIntrinsicDimensions = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) mGetIntrinsicSizeInPixels = nullptr;
  decltype(&rsvg_handle_render_document) mRenderDocument = nullptr;
  decltype(&g_object_unref) mObjectUnref = nullptr;
  decltype(&g_error_free) mErrorFree = nullptr;

private:
  RsvgLibrary() = default;
  /** True when the library and every function were found. */
  bool Open();
};

} // namespace iplug::igraphics
