#pragma once

#include <functional>
#include <memory>

#include "iplug/IEditorDelegate.h"

namespace iplug::igraphics
{

class IGraphics;

/** An editor delegate whose window is an IGraphics context, built on demand by two functions the
    plug-in stores: one makes the context, the other lays out its controls. */
class IGEditorDelegate : public IEditorDelegate
{
public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics*)>;

  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  /** Main thread: builds the context and its layout, then runs OnUIOpen. False when already open. */
  bool OpenWindow();
  /** Main thread: runs OnUIClose, then deletes the context with its controls. */
  void CloseWindow();

  IGraphics* GetUI() const { return mGraphics.get(); }

  /** The window's size limits, which bound the draw scale of the corner handle; 0 means none. The
      plug-in base answers them from its configuration. */
  virtual int GetMinWidth() const { return 0; }
  virtual int GetMaxWidth() const { return 0; }
  virtual int GetMinHeight() const { return 0; }
  virtual int GetMaxHeight() const { return 0; }

  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

protected:
  void UpdateEditorFromDelegate(int paramIdx, double normalizedValue) override;

private:
  std::unique_ptr<IGraphics> mGraphics; // main thread; an idle tick off it reads it while no window can open
};

} // namespace iplug::igraphics
