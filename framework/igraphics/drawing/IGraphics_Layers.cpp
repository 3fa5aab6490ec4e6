/*
 * Draws into off-screen ARGB32 surfaces at the canvas's draw scale and composites them back.
 * StartLayer pushes a surface and its context on mLayerStack, EndLayer pops the top one and hands
 * its layer to the caller, and DrawLayer paints it one device pixel to one. ApplyLayerDropShadow
 * turns a layer's alpha into a blurred, faded mask, fills it with the shadow's pattern at its
 * offset, can paint the content above, and writes the result back into the layer. StartLayer,
 * EndLayer, ApplyLayerDropShadow and DrawLayer also record an op when mRecorder is set.
 */
#include "igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "igraphics/drawing/CairoHelpers.h"

// Layers: drawing into an off-screen picture, its blurred drop shadow, compositing it back.

namespace iplug::igraphics
{

namespace
{

/** A separable Gaussian blur of a float image, row by row so that every inner loop runs over
    contiguous memory. */
void Blur(std::vector<float>& image, int width, int height, const std::vector<float>& kernel)
{
  const int radius = static_cast<int>(kernel.size() / 2);
  std::vector<float> rows(image.size(), 0.f);
  for (int y = 0; y < height; ++y)
  {
    const float* in = image.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    float* out = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x)
    {
      // Taps outside the image are skipped, so pixels beyond the edge count as zero: at x = 0 with
      // radius 3 only taps 0 to 3 are summed.
      const int lo = std::max(-radius, -x);
      const int hi = std::min(radius, width - 1 - x);
      float sum = 0.f;
      for (int k = lo; k <= hi; ++k)
        sum += in[x + k] * kernel[static_cast<size_t>(k + radius)];
      out[x] = sum;
    }
  }
  std::fill(image.begin(), image.end(), 0.f);
  for (int y = 0; y < height; ++y)
  {
    float* out = image.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    const int lo = std::max(-radius, -y);
    const int hi = std::min(radius, height - 1 - y);
    // Taps outer and columns inner, so each row of the horizontal result is read straight through.
    for (int k = lo; k <= hi; ++k)
    {
      const float weight = kernel[static_cast<size_t>(k + radius)];
      const float* in = rows.data() + static_cast<size_t>(y + k) * static_cast<size_t>(width);
      for (int x = 0; x < width; ++x)
        out[x] += weight * in[x];
    }
  }
}

/** The alpha of an image surface's pixels, 0 to 1, row by row. */
std::vector<float> Coverage(cairo_surface_t* surface)
{
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<float> alpha(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
  {
    // Rows are stride bytes apart, which may exceed 4 width; in Cairo's ARGB32 the alpha is the
    // top byte of each native 32-bit pixel.
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      alpha[static_cast<size_t>(y * w + x)] = static_cast<float>(row[x] >> 24) / 255.f;
  }
  return alpha;
}

/** A normalised Gaussian of 2 radius + 1 taps whose sigma is half the radius. */
std::vector<float> GaussianKernel(int radius)
{
  // For radius 4, sigma is 2 and there are 9 taps; dividing by the sum makes them add to 1, so the
  // blur keeps the total coverage.
  const double sigma = 0.5 * radius;
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  double sum = 0.;
  for (int k = -radius; k <= radius; ++k)
  {
    const double v = std::exp(-0.5 * k * k / (sigma * sigma));
    kernel[static_cast<size_t>(k + radius)] = static_cast<float>(v);
    sum += v;
  }
  for (float& v : kernel)
    v = static_cast<float>(static_cast<double>(v) / sum);
  return kernel;
}

/** An A8 mask of the coverage scaled by the opacity. */
CairoSurfacePtr AlphaMask(const std::vector<float>& alpha, int width, int height, float opacity)
{
  CairoSurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  cairo_surface_flush(mask.get());
  unsigned char* maskData = cairo_image_surface_get_data(mask.get());
  const int maskStride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      // Coverage 0.5 at opacity 1 gives 127.5, stored as 128.
      const float a = std::clamp(alpha[static_cast<size_t>(y * width + x)] * opacity, 0.f, 1.f);
      maskData[y * maskStride + x] = static_cast<unsigned char>(std::lround(a * 255.f));
    }
  }
  cairo_surface_mark_dirty(mask.get());
  return mask;
}

} // namespace

void IGraphics::StartLayer(IControl* pOwner, const IRECT& bounds, bool /*cacheable*/)
{
  if (mRecorder)
    Record(MakeOp(EDrawOp::StartLayer, {}, nullptr, bounds));

  // With bounds L 10 at scale 2, device L is 20 and the transform below maps x to 2x - 20, so
  // canvas x 10 lands on pixel 0; the surface is at least 1 by 1.
  const IRECT device = bounds.GetScaled(mDrawScale).GetPixelAligned();
  const int w = std::max(1, static_cast<int>(device.W()));
  const int h = std::max(1, static_cast<int>(device.H()));
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  CairoPtr cr(cairo_create(surface.get()));
  cairo_translate(cr.get(), -device.L, -device.T);
  cairo_scale(cr.get(), mDrawScale, mDrawScale);
  mLayerStack.push_back({std::make_unique<ILayer>(std::move(surface), bounds, pOwner, mDrawScale), std::move(cr)});
}

ILayerPtr IGraphics::EndLayer()
{
  if (mLayerStack.empty())
    return nullptr;
  LayerContext top = std::move(mLayerStack.back());
  mLayerStack.pop_back();
  // The context is released and the surface flushed before the layer leaves, so all of its drawing
  // is in the pixels.
  top.mContext.reset();
  cairo_surface_flush(top.mLayer->GetSurface());

  if (mRecorder)
    Record(MakeOp(EDrawOp::EndLayer, {}, nullptr, top.mLayer->Bounds()));
  return std::move(top.mLayer);
}

bool IGraphics::CheckLayer(const ILayerPtr& layer) const
{
  // A layer drawn at another scale has the wrong pixel size, so it counts as unusable.
  return layer && !layer->IsInvalid() && layer->GetDrawScale() == mDrawScale;
}

void IGraphics::ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow)
{
  if (!layer)
    return;
  if (mRecorder)
  {
    DrawOp op = MakeOp(EDrawOp::DropShadow, shadow.mPattern.GetColor(), nullptr, layer->Bounds(),
                       {shadow.mBlurSize, shadow.mXOffset, shadow.mYOffset, shadow.mOpacity, shadow.mDrawForeground ? 1.f : 0.f});
    op.mPattern = shadow.mPattern;
    Record(std::move(op));
  }

  // The content's coverage, blurred: a Gaussian whose kernel reaches the blur size, sigma half of it.
  cairo_surface_t* surface = layer->GetSurface();
  std::vector<float> alpha = Coverage(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const float s = layer->GetDrawScale();
  // The blur size is in canvas units: 3.3 at scale 2 gives radius 7 and 15 taps; zero or negative
  // skips the blur.
  const int radius = static_cast<int>(std::ceil(std::max(0.f, shadow.mBlurSize) * s));
  if (radius > 0)
    Blur(alpha, w, h, GaussianKernel(radius));
  const CairoSurfacePtr mask = AlphaMask(alpha, w, h, std::clamp(shadow.mOpacity, 0.f, 1.f));

  // Shadow first, content above it, then the result replaces the layer's pixels.
  const IRECT device = layer->Bounds().GetScaled(s).GetPixelAligned();
  const CairoSurfacePtr result(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  {
    const CairoPtr cr(cairo_create(result.get()));
    cairo_translate(cr.get(), -device.L + shadow.mXOffset * s, -device.T + shadow.mYOffset * s);
    cairo_scale(cr.get(), s, s);
    // Cairo fixes a pattern's placement when it is set as source, so the gradient lands in canvas
    // units shifted by the offset; the identity matrix then lets the mask offset be given in
    // device pixels.
    SetSourcePattern(cr.get(), shadow.mPattern, nullptr);
    cairo_identity_matrix(cr.get());
    cairo_mask_surface(cr.get(), mask.get(), shadow.mXOffset * s, shadow.mYOffset * s);
    // The content is painted unshifted over the shadow; without mDrawForeground only the shadow
    // remains.
    if (shadow.mDrawForeground)
    {
      cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
      cairo_set_source_surface(cr.get(), surface, 0., 0.);
      cairo_paint(cr.get());
    }
  }
  {
    const CairoPtr copy(cairo_create(surface));
    // SOURCE replaces every pixel, transparent ones included, instead of blending over the old
    // content.
    cairo_set_operator(copy.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy.get(), result.get(), 0., 0.);
    cairo_paint(copy.get());
  }
  cairo_surface_flush(surface);
}

void IGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* pBlend)
{
  if (!layer)
    return;
  if (mRecorder)
    Record(MakeOp(EDrawOp::DrawLayer, {}, pBlend, layer->Bounds()));

  const float s = layer->GetDrawScale();
  const IRECT device = layer->Bounds().GetScaled(s).GetPixelAligned();
  cairo_t* cr = Context();
  cairo_save(cr);
  // Device pixels of the canvas: the layer's pixels land one to one.
  cairo_scale(cr, 1. / static_cast<double>(s), 1. / static_cast<double>(s));
  cairo_set_source_surface(cr, layer->GetSurface(), device.L, device.T);
  cairo_set_operator(cr, CairoOperator(pBlend));
  // The blend weight becomes the alpha of the whole paint; save and restore keep the scale and
  // operator from reaching later drawing.
  cairo_paint_with_alpha(cr, BlendWeight(pBlend));
  cairo_restore(cr);
}

void IGraphics::DropLayersAbove(size_t depth)
{
  // Popping destroys each layer and its context; a depth at or above the size leaves the stack
  // alone.
  while (mLayerStack.size() > depth)
    mLayerStack.pop_back();
}

} // namespace iplug::igraphics
