/*
 * Opens a new plugin host's window off-screen at a scale, lets the optional callback act on that
 * host, then writes a snapshot to the test output folder and returns the file read back as an
 * image.
 */
#include "tests/x11/OffscreenWindow.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "host/PluginHost.h"
#include "host/Snapshot.h"
#include "tests/x11/XSession.h"

namespace x11_test
{

std::string OutputPath(const std::string& name)
{
  return (std::filesystem::path(ZQ_TEST_OUTPUT_DIR) / name).string();
}

iplug::igraphics::CairoSurfacePtr OffscreenWindow(const std::string& name, double scale,
                                                  const std::function<void(PluginHost&)>& prepare)
{
  PluginHost host;
  std::string error;
  EXPECT_TRUE(OpenSnapshotWindow(host.Plug(), scale, error)) << error;
  if (prepare)
    prepare(host);
  const std::string path = OutputPath(name);
  // EXPECT rather than ASSERT: a failure is recorded and the function goes on.
  EXPECT_TRUE(WriteSnapshot(host.Plug(), path, error)) << error;
  return LoadPng(path);
}

} // namespace x11_test
