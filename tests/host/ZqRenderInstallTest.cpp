// zq-render installed into a prefix of its own: it finds the window's background and fonts beside it,
// as in the build tree, and refuses to draw the window when one of them is missing. The VST3 bundle
// installed whole for the user who installs, or not at all.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ZqRenderRun.h"

using namespace cli_test;

namespace
{

std::string ReadBytes(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ZqRenderInstall, InstalledCopyDrawsTheSameWindowAndNamesAMissingResource)
{
  TempDir prefix;
  TempDir dir;
  const RunResult install = RunProgram(
    dir.Path(), {"--install", ZQ_BUILD_DIR, "--prefix", prefix.Path().string(), "--component", "zq-render"},
    {.program = ZQ_CMAKE});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  const std::string installed = (prefix / "bin/zq-render").string();

  const RunResult built = RunProgram(dir.Path(), {"--scale", "0.5", "--snapshot", "built.png"});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const RunResult drawn =
    RunProgram(dir.Path(), {"--scale", "0.5", "--snapshot", "installed.png"}, {.program = installed});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_TRUE(ReadBytes(dir / "built.png") == ReadBytes(dir / "installed.png"));

  // The program finds its resources by its own real path.
  const std::filesystem::path resources = std::filesystem::canonical(prefix.Path()) / "share/zquindrelle";
  for (const char* name : {"bg.svg", "Oxanium-Medium.ttf"})
  {
    SCOPED_TRACE(name);
    TempDir empty;
    std::filesystem::rename(resources / name, prefix / name);
    const RunResult missing = RunProgram(empty.Path(), {"--snapshot", "w.png"}, {.program = installed});
    std::filesystem::rename(prefix / name, resources / name);
    EXPECT_EQ(missing.exitCode, 1) << missing.err;
    EXPECT_NE(missing.err.find((resources / name).string() + "'"), std::string::npos) << missing.err;
    EXPECT_TRUE(Listing(empty.Path()).empty());
  }
}

TEST(ZqRenderInstall, BundleGoesWholeToTheInstallingUsersFolder)
{
  const std::string so = "ZorvekQuindrelle.vst3/Contents/x86_64-linux/ZorvekQuindrelle.so";
  const std::string background = "ZorvekQuindrelle.vst3/Contents/Resources/bg.svg";
  struct Case
  {
    bool ownFolder; // ZQ_VST3_INSTALL_DIR given at install time
    std::string folder;
  };
  for (const Case& c : {Case{false, ".vst3"}, Case{true, "plugins"}})
  {
    SCOPED_TRACE(c.folder);
    TempDir home;
    TempDir prefix;
    std::vector<std::string> environment = {"HOME=" + home.Path().string()};
    if (c.ownFolder)
      environment.push_back("ZQ_VST3_INSTALL_DIR=" + (home / c.folder).string());
    const RunResult install = RunProgram(home.Path(), {"--install", ZQ_BUILD_DIR, "--prefix", prefix.Path().string()},
                                         {.program = ZQ_CMAKE, .environment = environment});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    EXPECT_EQ(Listing(home.Path()), std::vector<std::string>{c.folder});
    EXPECT_TRUE(ReadBytes(home / c.folder / so) == ReadBytes(std::filesystem::path(ZQ_BUILD_DIR) / so));
    EXPECT_TRUE(ReadBytes(home / c.folder / background) ==
                ReadBytes(std::filesystem::path(ZQ_SOURCE_DIR) / "resources/bg.svg"));
  }

  // A bundle whose shared object was never built (only its folders were made) is not installed.
  TempDir build;
  std::filesystem::create_directories(build / "ZorvekQuindrelle.vst3/Contents/x86_64-linux");
  std::filesystem::create_directories(build / "ZorvekQuindrelle.vst3/Contents/Resources");
  TempDir home;
  const RunResult install = RunProgram(
    home.Path(),
    {"-DZQ_VST3_BUNDLE=" + (build / "ZorvekQuindrelle.vst3").string(),
     "-DZQ_VST3_BUNDLE_FILES=Contents/x86_64-linux/ZorvekQuindrelle.so;Contents/Resources/bg.svg", "-P",
     std::string(ZQ_SOURCE_DIR) + "/cmake/InstallVST3Bundle.cmake"},
    {.program = ZQ_CMAKE, .environment = {"HOME=" + home.Path().string()}});
  EXPECT_NE(install.exitCode, 0);
  EXPECT_NE(install.err.find("ZorvekQuindrelle.so"), std::string::npos) << install.err;
  EXPECT_NE(install.err.find("bg.svg"), std::string::npos) << install.err;
  EXPECT_TRUE(Listing(home.Path()).empty());
}
