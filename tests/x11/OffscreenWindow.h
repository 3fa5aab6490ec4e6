#pragma once

#include <functional>
#include <string>

#include "igraphics/drawing/CairoHandles.h"

class PluginHost;

// The local build's window drawn off-screen: what the bundle's window on the X server must show.
namespace x11_test
{

/** A file of that name in the folder where the window tests leave their images. */
std::string OutputPath(const std::string& name);

/** The window of an instance of the local build, drawn off-screen at a scale after `prepare` had its host
    with the window open; also written there as `name`. */
iplug::igraphics::CairoSurfacePtr OffscreenWindow(const std::string& name, double scale,
                                                  const std::function<void(PluginHost&)>& prepare = nullptr);

} // namespace x11_test
