// zq-render installed into a prefix of its own: it finds the window's background and fonts beside it,
// as in the build tree, and refuses to draw the window when one of them is missing.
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
