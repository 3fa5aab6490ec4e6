#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"

// Helpers shared by the state, framing and preset-file tests.
namespace state_test
{

using json = nlohmann::json;

/** A new instance; every test starts from a fresh group table, so it is the first of its process. */
inline std::unique_ptr<ZorvekQuindrelle> MakeInstance()
{
  return std::make_unique<ZorvekQuindrelle>(iplug::InstanceInfo{});
}

/** What a process holds once one instance exists: the eight default global parameters and an empty
    group list (the lists are process-wide, so tests that edit them within one test put them back). */
inline void ResetSharingLists(exchangeData& exchange)
{
  for (int p = 0; p < kNumParams; ++p)
  {
    exchange.disableParam(p, false);
    exchange.disableParam(p, true);
  }
  for (const int p : kDefaultGlobalSharedParams)
    exchange.enableParam(p, true);
}

/** A fresh instance and a temporary folder for the files a test writes. */
class FileTestFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDir = std::filesystem::temp_directory_path() / ("zq_file_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir);
    mPlug = MakeInstance();
  }

  void TearDown() override { std::filesystem::remove_all(mDir); }

  std::string PathOf(const char* name) const { return (mDir / name).string(); }

  std::filesystem::path mDir;
  std::unique_ptr<ZorvekQuindrelle> mPlug;
};

inline iplug::IByteChunk ChunkOf(const std::string& text)
{
  iplug::IByteChunk chunk;
  chunk.PutStr(text.c_str());
  return chunk;
}

/** The document text the instance writes. */
inline std::string DocumentText(const ZorvekQuindrelle& plug)
{
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  std::string text;
  chunk.GetStr(text, 0);
  return text;
}

inline json Document(const ZorvekQuindrelle& plug)
{
  return json::parse(DocumentText(plug));
}

/** Announces every parameter and prepares 44.1 kHz stereo, as a host does before it restores a state. */
inline void Prepare(ZorvekQuindrelle& plug)
{
  plug.HostInitialize();
  plug.HostSetStreamFormat(44100., 512, 2, 2);
}

/** Output level in dB of a 1 kHz sine at -20 dBFS after the chain has settled. It follows what the
    parameter handlers set up, not the stored values, so it shows whether the handlers ran. */
inline double OutputLevelDb(ZorvekQuindrelle& plug)
{
  constexpr int kBlock = 512;
  constexpr int kBlocks = 40;
  const double amplitude = 0.1;
  std::vector<double> left(kBlock), right(kBlock);
  double sumSquares = 0.;
  int counted = 0;
  long n = 0;
  for (int b = 0; b < kBlocks; ++b)
  {
    for (int i = 0; i < kBlock; ++i, ++n)
      left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
        amplitude * std::sin(2. * M_PI * 1000. * static_cast<double>(n) / 44100.);
    double* channels[2] = {left.data(), right.data()};
    plug.HostProcess(channels, channels, kBlock, false);
    if (b >= kBlocks / 2)
    {
      for (const double x : left)
        sumSquares += x * x;
      counted += kBlock;
    }
  }
  return 10. * std::log10(sumSquares / counted / (amplitude * amplitude / 2.));
}

} // namespace state_test
