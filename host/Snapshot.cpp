#include "host/Snapshot.h"

#include <cmath>
#include <sstream>
#include <vector>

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
  // The layout goes on without a background or font it cannot load; a picture drawn without them
  // would pass for the window.
  const std::vector<std::string>& failed = graphics.GetFailedResources();
  if (!failed.empty())
  {
    error = failed.size() == 1 ? "cannot load the window's resource" : "cannot load the window's resources";
    for (size_t i = 0; i < failed.size(); ++i)
      error += (i == 0 ? " '" : ", '") + failed[i] + "'";
    plug.CloseWindow();
    return false;
  }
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
