/*
 * Builds and tears down the IGraphics window through the plug-in's two stored functions. While a
 * window exists, it passes the plug-in's parameter changes on to the controls.
 */
#include "igraphics/IGEditorDelegate.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

IGEditorDelegate::IGEditorDelegate(int nParams)
: IEditorDelegate(nParams)
{
}

IGEditorDelegate::~IGEditorDelegate() = default;

bool IGEditorDelegate::OpenWindow()
{
  if (mGraphics || !mMakeGraphicsFunc)
    return false;
  mGraphics.reset(mMakeGraphicsFunc());
  // The limits are set before the layout runs, so any resize during layout is already bounded by
  // them.
  mGraphics->SetSizeConstraints(GetMinWidth(), GetMaxWidth(), GetMinHeight(), GetMaxHeight());
  if (mLayoutFunc)
    mLayoutFunc(mGraphics.get());
  OnUIOpen();
  return true;
}

void IGEditorDelegate::CloseWindow()
{
  if (!mGraphics)
    return;
  OnUIClose();
  mGraphics.reset();
}

void IGEditorDelegate::UpdateEditorFromDelegate(int paramIdx, double normalizedValue)
{
  if (mGraphics)
    mGraphics->SetParamValueFromDelegate(paramIdx, normalizedValue);
}

} // namespace iplug::igraphics
