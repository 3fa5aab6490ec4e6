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
    const float* in = image.data() + static_cast<size_t>(y) * width;
    float* out = rows.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x)
    {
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
    float* out = image.data() + static_cast<size_t>(y) * width;
    const int lo = std::max(-radius, -y);
    const int hi = std::min(radius, height - 1 - y);
    for (int k = lo; k <= hi; ++k)
    {
      const float weight = kernel[static_cast<size_t>(k + radius)];
      const float* in = rows.data() + static_cast<size_t>(y + k) * width;
      for (int x = 0; x < width; ++x)
        out[x] += weight * in[x];
    }
  }
}

} // namespace

void IGraphics::StartLayer(IControl* pOwner, const IRECT& bounds, bool /*cacheable*/)
{
  if (mRecorder)
    Record(MakeOp(EDrawOp::StartLayer, {}, nullptr, bounds));

  const IRECT device = bounds.GetScaled(mDrawScale).GetPixelAligned();
  const int w = std::max(1, static_cast<int>(device.W()));
  const int h = std::max(1, static_cast<int>(device.H()));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -device.L, -device.T);
  cairo_scale(cr, mDrawScale, mDrawScale);
  mLayerStack.push_back({std::make_unique<ILayer>(surface, bounds, pOwner, mDrawScale), cr});
}

ILayerPtr IGraphics::EndLayer()
{
  if (mLayerStack.empty())
    return nullptr;
  LayerContext top = std::move(mLayerStack.back());
  mLayerStack.pop_back();
  cairo_destroy(top.mContext);
  cairo_surface_flush(top.mLayer->GetSurface());

  if (mRecorder)
    Record(MakeOp(EDrawOp::EndLayer, {}, nullptr, top.mLayer->Bounds()));
  return std::move(top.mLayer);
}

bool IGraphics::CheckLayer(const ILayerPtr& layer) const
{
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

  cairo_surface_t* surface = layer->GetSurface();
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);

  // The content's coverage, blurred: a Gaussian whose kernel reaches the blur size, sigma half of it.
  std::vector<float> alpha(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      alpha[static_cast<size_t>(y * w + x)] = static_cast<float>(row[x] >> 24) / 255.f;
  }
  const int radius = static_cast<int>(std::ceil(std::max(0.f, shadow.mBlurSize) * layer->GetDrawScale()));
  if (radius > 0)
  {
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
      v = static_cast<float>(v / sum);
    Blur(alpha, w, h, kernel);
  }

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_surface_flush(mask);
  unsigned char* maskData = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);
  const float opacity = std::clamp(shadow.mOpacity, 0.f, 1.f);
  for (int y = 0; y < h; ++y)
  {
    for (int x = 0; x < w; ++x)
    {
      const float a = std::clamp(alpha[static_cast<size_t>(y * w + x)] * opacity, 0.f, 1.f);
      maskData[y * maskStride + x] = static_cast<unsigned char>(std::lround(a * 255.f));
    }
  }
  cairo_surface_mark_dirty(mask);

  // Shadow first, content above it, then the result replaces the layer's pixels.
  const float s = layer->GetDrawScale();
  const IRECT device = layer->Bounds().GetScaled(s).GetPixelAligned();
  cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(result);
  cairo_translate(cr, -device.L + shadow.mXOffset * s, -device.T + shadow.mYOffset * s);
  cairo_scale(cr, s, s);
  SetSourcePattern(cr, shadow.mPattern, nullptr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask, shadow.mXOffset * s, shadow.mYOffset * s);
  if (shadow.mDrawForeground)
  {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, surface, 0., 0.);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(mask);

  cairo_t* copy = cairo_create(surface);
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copy, result, 0., 0.);
  cairo_paint(copy);
  cairo_destroy(copy);
  cairo_surface_destroy(result);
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
  cairo_scale(cr, 1. / s, 1. / s);
  cairo_set_source_surface(cr, layer->GetSurface(), device.L, device.T);
  cairo_set_operator(cr, CairoOperator(pBlend));
  cairo_paint_with_alpha(cr, BlendWeight(pBlend));
  cairo_restore(cr);
}

void IGraphics::DropLayersAbove(size_t depth)
{
  while (mLayerStack.size() > depth)
  {
    cairo_destroy(mLayerStack.back().mContext);
    mLayerStack.pop_back();
  }
}

} // namespace iplug::igraphics
