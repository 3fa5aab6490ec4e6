#include "host/Snapshot.h"

#include <cmath>
#include <sstream>

#include "ZorvekQuindrelle.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

bool RenderSnapshot(ZorvekQuindrelle& plug, const std::string& path, double scale, std::string& error)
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
  bool written = false;
  if (!std::isfinite(scale) || scale < minScale || scale > maxScale)
  {
    std::ostringstream message;
    message << "snapshot scale must be between " << minScale << " and " << maxScale;
    error = message.str();
  }
  else
  {
    graphics.SetDrawScale(static_cast<float>(scale));
    written = graphics.Snapshot(path.c_str());
    if (!written)
      error = "cannot write " + path;
  }
  plug.CloseWindow();
  return written;
}
