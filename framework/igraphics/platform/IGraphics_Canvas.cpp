/*
 * Creates the canvas through the platform and reads pixels back from it. The Cairo context is
 * scaled by the draw scale, so controls draw in logical units while the surface holds device
 * pixels. GetPixel maps a logical point to a device pixel and undoes premultiplied alpha. Snapshot
 * redraws everything, then writes the surface as a PNG.
 */
#include "igraphics/IGraphics.h"

#include <cairo.h>
#include <cmath>

#include "igraphics/platform/IGraphicsPlatform.h"

// The canvas that the platform makes and IGraphics draws into, and what is read back from it.

namespace iplug::igraphics
{

void IGraphics::CreateCanvas()
{
  // The background's cache belongs to the old draw scale.
  mBackgroundCache.reset();
  mSurface = mPlatform->CreateCanvas(WindowWidth(), WindowHeight());
  mContext.reset(cairo_create(mSurface.get()));
  // Example: at scale 2, logical x 10 lands on device pixel 20.
  cairo_scale(mContext.get(), mDrawScale, mDrawScale);
}

bool IGraphics::CanvasFitsWindow() const
{
  return WindowWidth() == cairo_image_surface_get_width(mSurface.get()) &&
         WindowHeight() == cairo_image_surface_get_height(mSurface.get());
}

void IGraphics::PresentCanvas(const IRECT& area)
{
  // The platform gets the redrawn area in device pixels, snapped to whole pixels.
  mPlatform->Present(mSurface.get(), area.GetScaled(mDrawScale).GetPixelAligned());
}

IColor IGraphics::GetPixel(float x, float y) const
{
  const int px = static_cast<int>(std::floor(x * mDrawScale));
  const int py = static_cast<int>(std::floor(y * mDrawScale));
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(mSurface.get()) || py >= cairo_image_surface_get_height(mSurface.get()))
    return COLOR_TRANSPARENT;
  // Flushed so that drawing Cairo still holds is in the memory read below.
  cairo_surface_flush(mSurface.get());
  const unsigned char* data = cairo_image_surface_get_data(mSurface.get());
  const uint32_t argb = reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(mSurface.get()))[px];
  const int a = static_cast<int>(argb >> 24);
  if (a == 0)
    return COLOR_TRANSPARENT;
  // Cairo keeps colour premultiplied by alpha; this divides it out with rounding. Example: a=128,
  // c=64 gives (16320+64)/128 = 128.
  const auto unpremultiply = [a](uint32_t c) { return static_cast<int>((c * 255 + static_cast<uint32_t>(a) / 2) / static_cast<uint32_t>(a)); };
  return {a, unpremultiply((argb >> 16) & 0xFF), unpremultiply((argb >> 8) & 0xFF), unpremultiply(argb & 0xFF)};
}

bool IGraphics::Snapshot(const char* path)
{
  DrawAll();
  return path && cairo_surface_write_to_png(mSurface.get(), path) == CAIRO_STATUS_SUCCESS;
}

} // namespace iplug::igraphics
