#include "host/Snapshot.h"

#include <cmath>
#include <sstream>

#include "ZorvekQuindrelle.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

bool RenderSnapshot(ZorvekQuindrelle& plug, const std::string& path, double scale, std::string& error)
{
  return OpenSnapshotWindow(plug, scale, error) && WriteSnapshot(plug, path, error);
}

bool OpenSnapshotWindow(ZorvekQuindrelle& plug, double scale, std::string& error)
{
  if (!plug.OpenWindow())
  {
    error = "cannot open the window";
    return false;
  }
  IGraphics& graphics = *plug.GetUI();
  // The window's own limits: a snapshot shows only sizes the user can set with the corner handle.
  const double minScale = graphics.GetMinScale();
  const double maxScale = graphics.GetMaxScale();
  if (!std::isfinite(scale) || scale < minScale || scale > maxScale)
  {
    std::ostringstream message;
    message << "snapshot scale must be between " << minScale << " and " << maxScale;
    error = message.str();
    plug.CloseWindow();
    return false;
  }
  graphics.SetDrawScale(static_cast<float>(scale));
  return true;
}

bool WriteSnapshot(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  IGraphics* pGraphics = plug.GetUI();
  const bool written = pGraphics && pGraphics->Snapshot(path.c_str());
  if (!written)
    error = pGraphics ? "cannot write " + path : "the window is not open";
  plug.CloseWindow();
  return written;
}
