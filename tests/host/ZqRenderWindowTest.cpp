// The window that zq-render draws: open during a render so that the meter shows the last levels, and
// naming the instance after the state or the track name it was given.
#include <cairo.h>

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "ZqRenderRun.h"

using namespace cli_test;

namespace
{

struct Rgb
{
  int r, g, b;
  bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

/** An opaque PNG's pixels. */
class Png
{
public:
  explicit Png(const std::filesystem::path& path)
  : mSurface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy)
  {
  }

  bool Ok() const { return cairo_surface_status(mSurface.get()) == CAIRO_STATUS_SUCCESS; }

  Rgb At(int x, int y) const
  {
    const unsigned char* row = cairo_image_surface_get_data(mSurface.get()) + y * cairo_image_surface_get_stride(mSurface.get());
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
  }

  /** How many pixels of the rectangle differ from the colour. */
  int CountOther(int l, int t, int r, int b, const Rgb& color) const
  {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        n += !(At(x, y) == color);
    return n;
  }

private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mSurface;
};

const Rgb kBackground{32, 32, 32};
const Rgb kAmber{255, 205, 67};
const Rgb kNameBox{60, 60, 60};

} // namespace

TEST(ZqRenderWindow, SnapshotWithARenderShowsTheMeterAtTheLastLevels)
{
  TempDir dir;
  WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, Sine(48000, 0.5));
  const RunResult rendered =
    RunProgram(dir.Path(), {"--param", "Input Gain=6 dB", "--snapshot", "w.png", "in.wav", "out.wav"});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const RunResult alone = RunProgram(dir.Path(), {"--param", "Input Gain=6", "--snapshot", "alone.PNG"});
  ASSERT_EQ(alone.exitCode, 0) << alone.err;

  const Png withRender(dir / "w.png");
  const Png withoutRender(dir / "alone.PNG");
  ASSERT_TRUE(withRender.Ok());
  ASSERT_TRUE(withoutRender.Ok());
  // Both bars start at x = 32; a sine at -6 dBFS after +6 dB reaches about 0 dB VU, far past x = 60.
  for (const int y : {50, 110})
  {
    EXPECT_EQ(withRender.At(60, y), kAmber) << "y " << y;
    EXPECT_EQ(withoutRender.At(60, y), kBackground) << "y " << y;
  }
}

TEST(ZqRenderWindow, NameBoxShowsTheStatesInstanceNameOrElseTheTrackName)
{
  TempDir dir;
  std::ofstream(dir / "lead.json") << R"({"groupNames":[{"name":""},{"name":""},{"name":""},{"name":""},{"name":""},)"
                                      R"({"name":""},{"name":""},{"name":""},{"name":""}],"instanceName":"Lead"})";
  const std::vector<std::string> runs[] = {
    {"--snapshot", "none.png"},
    {"--track-name", "Bass DI", "--snapshot", "track.png"},
    {"--state", "lead.json", "--snapshot", "state.png"},
    {"--state", "lead.json", "--track-name", "Bass DI", "--snapshot", "both.png"},
  };
  for (const auto& args : runs)
  {
    const RunResult result = RunProgram(dir.Path(), args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  // Inside the name box (458, 259, 608, 299), clear of its rounded corners.
  const auto textPixels = [&dir](const char* name) { return Png(dir / name).CountOther(464, 262, 602, 296, kNameBox); };
  EXPECT_EQ(textPixels("none.png"), 0);
  EXPECT_GT(textPixels("track.png"), 0);
  EXPECT_GT(textPixels("state.png"), 0);
  const Png state(dir / "state.png");
  const Png both(dir / "both.png");
  int differing = 0;
  for (int y = 262; y < 296; ++y)
    for (int x = 464; x < 602; ++x)
      differing += !(state.At(x, y) == both.At(x, y));
  EXPECT_EQ(differing, 0) << "the instance's own name wins over the track name";
}
