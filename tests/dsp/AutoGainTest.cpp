/*
 * Tests the automatic gain detectors: how AutoGainVU reads the level of sines and silence, and the
 * rules AutoGainBase uses to turn a level into mTargetGain. ScriptedLevel reports a level chosen
 * by the test in place of a measured one, so the base class's rules can be checked without audio.
 * Every detector goes through prepare before Process is called. The rules checked are a loudest
 * level held since reset, a gain equal to the target minus that level, a cap on boosts, no limit
 * on cuts, no change below the threshold, and a requested reset carried out at the next block.
 */
#include "dsp/AutoGainBase.h"
#include "dsp/AutoGainVU.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// Reports the levels a test scripts, so the target-gain rules can be driven directly.
class ScriptedLevel final : public AutoGainBase
{
public:
  double mNextLevelDb = 0.0;

protected:
  // Ignores the channels, so tests pass nullptr to Process.
  double ComputeInputLevel(double**, int) noexcept override { return mNextLevelDb; }
  void ImplSetSampleRate(int) noexcept override {}
  void ImplReset() noexcept override {}
};

double gainOfDb(double db)
{
  return std::pow(10.0, db / 20.0);
}

// Configured as the plug-in's reset does it.
void prepare(AutoGainBase& detector, int rate)
{
  detector.mNumChannels = 1;
  detector.SetSampleRate(rate);
  detector.Reset();
  // The threshold is set after Reset.
  detector.mThresholdDb = -30.0;
}

} // namespace

TEST(AutoGainVU, SineAtMinus18dBFSReadsAboutZeroWithVuBallistics)
{
  const double rate = 44100.0;
  // -18 dBFS as a peak amplitude, about 0.126.
  const double peak = std::pow(10.0, -18.0 / 20.0);
  AutoGainVU vu;
  prepare(vu, 44100);
  std::vector<double> block(512);
  struct Expected
  {
    double timeMs, levelDb, tolerance;
  };
  // The reading approaches 0 from below: about -0.5 dB at 150 ms, and within 0.03 dB by 300 ms.
  const Expected checkpoints[] = {{150.0, -0.51, 0.01}, {300.0, -0.03, 0.01}, {2000.0, -0.02, 0.005}};
  int n = 0;
  for (const Expected& e : checkpoints)
  {
    double level = 0.0;
    // Blocks up to and including the one that contains the checkpoint.
    while (n < e.timeMs * 0.001 * rate)
    {
      for (double& x : block)
        x = peak * std::sin(2.0 * std::numbers::pi * 1000.0 * n++ / rate);
      double* channels[] = {block.data()};
      vu.Process(channels, 512);
      level = vu.mLevelDb;
    }
    EXPECT_NEAR(level, e.levelDb, e.tolerance) << "block ending " << 1000.0 * n / rate << " ms";
  }

  AutoGainVU full;
  prepare(full, 44100);
  double level = 0.0;
  for (int k = 0; k < 200; ++k)
  {
    for (int i = 0; i < 512; ++i)
      block[i] = std::sin(2.0 * std::numbers::pi * 1000.0 * (k * 512 + i) / rate);
    double* channels[] = {block.data()};
    full.Process(channels, 512);
    level = full.mLevelDb;
  }
  // A full-scale sine reads 18 dB, the same offset that makes -18 dBFS read 0.
  EXPECT_NEAR(level, 18.0, 0.03) << "full-scale sine";
}

TEST(AutoGainVU, SilenceAndEmptyBlocksReadMinusInfinity)
{
  AutoGainVU vu;
  prepare(vu, 48000);
  std::vector<double> block(512, 0.5);
  double* channels[] = {block.data()};
  vu.Process(channels, 512);
  EXPECT_TRUE(std::isfinite(vu.mLevelDb.load()));
  // An empty block reads -HUGE_VAL, even right after a block with signal.
  vu.Process(channels, 0);
  EXPECT_EQ(vu.mLevelDb, -HUGE_VAL);

  std::fill(block.begin(), block.end(), 0.0);
  // 5625 blocks of 512 make 60 seconds at 48 kHz.
  for (int k = 0; k < 48000 * 60 / 512; ++k)
    vu.Process(channels, 512);
  EXPECT_EQ(vu.mLevelDb, -HUGE_VAL) << "the ballistics decay to exactly 0";
}

TEST(AutoGainBase, TargetGainRules)
{
  struct Step
  {
    double targetDb;
    double levelDb; // NAN: Reset() instead of a block
    double expectedGain;
  };
  struct Case
  {
    const char* name;
    std::vector<Step> steps;
  };
  // Gain is the target minus the loudest level held since reset: target 0 with level -10 gives +10
  // dB, -20 is quieter and changes nothing, and -4 is louder and gives +4 dB. Level -29 at target
  // 3 would give +32 but stops at +30. -30 is at the threshold and counts, while -31 leaves the
  // gain at 1. A new target acts only with a new high: 3 − (−9) = 12.
  const Case cases[] = {
    {"first block sets, quieter keeps, louder moves", {{0, -10, gainOfDb(10)}, {0, -20, gainOfDb(10)}, {0, -4, gainOfDb(4)}}},
    {"boost capped at +30 dB", {{3, -29, gainOfDb(30)}}},
    {"below the threshold nothing moves", {{0, -31, 1.0}, {0, -30, gainOfDb(30)}}},
    {"cuts have no limit", {{0, 6, gainOfDb(-6)}, {0, 60, gainOfDb(-60)}}},
    {"target moves only with a new high", {{0, -10, gainOfDb(10)}, {3, -10, gainOfDb(10)}, {3, -9, gainOfDb(12)}}},
    {"reset restarts hold and gain", {{0, -4, gainOfDb(4)}, {0, NAN, 1.0}, {0, -10, gainOfDb(10)}}},
  };
  for (const Case& c : cases)
  {
    ScriptedLevel detector;
    prepare(detector, 44100);
    for (const Step& s : c.steps)
    {
      detector.mTargetDb = s.targetDb;
      if (std::isnan(s.levelDb))
      {
        detector.Reset();
        // Reset sets the held level to -100 and the gain back to 1.
        EXPECT_EQ(detector.mHeldLevelDb, -100.0) << c.name;
      }
      else
      {
        detector.mNextLevelDb = s.levelDb;
        detector.Process(nullptr, 512);
        // The reported level is the scripted one, unchanged.
        EXPECT_EQ(detector.mLevelDb, s.levelDb) << c.name;
      }
      EXPECT_NEAR(detector.mTargetGain, s.expectedGain, 1e-12 * s.expectedGain) << c.name << ", level " << s.levelDb;
    }
  }
}

TEST(AutoGainBase, RequestedResetLandsAtTheNextBlock)
{
  ScriptedLevel detector;
  prepare(detector, 44100);
  detector.mNextLevelDb = -4.0;
  detector.Process(nullptr, 512);
  detector.requestReset();
  // The request is only recorded, and both the held level and the gain stay until the next
  // Process.
  EXPECT_EQ(detector.mHeldLevelDb, -4.0) << "a request changes nothing before the next block";
  EXPECT_NEAR(detector.mTargetGain, gainOfDb(4), 1e-12);

  // The block after the request starts from a fresh hold, so a quieter level sets the gain again.
  detector.mNextLevelDb = -10.0;
  detector.Process(nullptr, 512);
  EXPECT_EQ(detector.mHeldLevelDb, -10.0);
  EXPECT_NEAR(detector.mTargetGain, gainOfDb(10), 1e-12);

  detector.mNextLevelDb = -20.0;
  detector.Process(nullptr, 512);
  EXPECT_NEAR(detector.mTargetGain, gainOfDb(10), 1e-12) << "a request is carried out once";
}
