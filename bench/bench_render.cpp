// The whole zq-render job, file in and file out, as a user runs it: arguments, one instance, reading,
// processing in 512-frame blocks and writing, on 30 s of stereo 48 kHz pink noise in a 24-bit WAV.
// Only the program's start (the dynamic loader) is outside; bench/run-peers.sh times the whole
// process beside other hosts. "realtime" is seconds of audio per second of wall time; compare it with
// bench_plugin's ProcessBlock figure for the same model at 48000 Hz.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/ZqRender.h"

namespace
{

constexpr int kRate = 48000;
constexpr int kSeconds = 30;

/** Pink noise from white through Paul Kellet's economy filter, at about -12 dBFS RMS. */
std::vector<double> PinkNoise(int nFrames, int nChannels)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> white(-1., 1.);
  std::vector<double> samples(static_cast<size_t>(nFrames * nChannels));
  for (int c = 0; c < nChannels; ++c)
  {
    double b0 = 0., b1 = 0., b2 = 0.;
    for (int i = 0; i < nFrames; ++i)
    {
      const double w = white(rng);
      b0 = 0.99765 * b0 + w * 0.0990460;
      b1 = 0.96300 * b1 + w * 0.2965164;
      b2 = 0.57000 * b2 + w * 1.0526913;
      samples[static_cast<size_t>(i * nChannels + c)] = 0.08 * (b0 + b1 + b2 + w * 0.1848);
    }
  }
  return samples;
}

/** The input file, made once per process. */
const std::string& InputFile()
{
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / ("zq-bench-render-" + std::to_string(getpid()) + ".wav")).string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* sndfile = sf_open(file.c_str(), SFM_WRITE, &info);
    const std::vector<double> noise = PinkNoise(kRate * kSeconds, 2);
    sf_writef_double(sndfile, noise.data(), kRate * kSeconds);
    sf_close(sndfile);
    return file;
  }();
  return path;
}

void WholeRender(benchmark::State& state)
{
  const char* const models[] = {"Console Type=OpAmp", "Console Type=Transistor", "Console Type=Tube"};
  const std::string output = InputFile() + ".out.wav";
  const char* const argv[] = {"zq-render", "--param", models[state.range(0)], InputFile().c_str(), output.c_str()};
  for (auto _ : state)
  {
    std::ostringstream out;
    std::ostringstream err;
    if (RunZqRender(static_cast<int>(std::size(argv)), argv, out, err) != 0)
    {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  std::filesystem::remove(output);
  state.counters["realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(WholeRender)->ArgName("model")->DenseRange(kModelOpAmp, kModelTube)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(InputFile());
  return 0;
}
