#pragma once

namespace iplug::igraphics
{

class IGEditorDelegate;

/** The drawing context of one open window. */
class IGraphics
{
public:
  IGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  IGEditorDelegate* GetDelegate() const { return &mDelegate; }

  /** Moves every control bound to the parameter to the value, without sending it back. */
  void SetParamValueFromDelegate(int paramIdx, double normalizedValue);

private:
  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
};

} // namespace iplug::igraphics
