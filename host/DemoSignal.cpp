/*
 * Builds a stereo test buffer from three sections laid end to end: a steady tone, an exponential
 * sweep and a decaying chord, each lasting a fixed number of seconds at the given rate. Both
 * channels are filled side by side. The chord is scaled afterwards so that its loudest sample sits
 * at -1 dBFS.
 */
#include "host/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kToneSeconds = 1.;
constexpr double kSweepSeconds = 2.;
constexpr double kChordSeconds = 1.5;

double DbToGain(double db)
{
  // Decibels to amplitude: -18 dB gives about 0.126 and -1 dB about 0.891.
  return std::pow(10., db / 20.);
}

} // namespace

AudioBuffer MakeDemoSignal(int sampleRate)
{
  const double rate = sampleRate;
  // Lengths are truncated to whole frames; at 48000 Hz the sections take 48000, 96000 and 72000
  // frames.
  const int toneFrames = static_cast<int>(kToneSeconds * rate);
  const int sweepFrames = static_cast<int>(kSweepSeconds * rate);
  const int chordFrames = static_cast<int>(kChordSeconds * rate);
  const int nFrames = toneFrames + sweepFrames + chordFrames;

  AudioBuffer audio;
  audio.sampleRate = sampleRate;
  audio.channels.assign(2, std::vector<double>(static_cast<size_t>(nFrames)));
  auto& left = audio.channels[0];
  auto& right = audio.channels[1];
  constexpr double twoPi = 2. * std::numbers::pi;

  // 1 kHz at -18 dBFS, the level consoles are calibrated at.
  for (int i = 0; i < toneFrames; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = DbToGain(-18.) * std::sin(twoPi * 1000. * i / rate);

  // Logarithmic sweep 20 Hz to 20 kHz at -12 dBFS: shows the filters and the transformer's colour.
  const double f0 = 20.;
  // The sweep's top stays below half the rate, so at 44100 Hz it ends at 19845 Hz rather than 20
  // kHz.
  const double f1 = std::min(20000., 0.45 * rate);
  const double k = std::log(f1 / f0);
  for (int i = 0; i < sweepFrames; ++i)
  {
    const double t = i / rate;
    // This is the integral of the frequency f0·exp(k·t/T), so the frequency runs from f0 at t = 0
    // to f0·e^k = f1 at t = T.
    const double phase = twoPi * f0 * kSweepSeconds / k * (std::exp(k * t / kSweepSeconds) - 1.);
    const size_t at = static_cast<size_t>(toneFrames + i);
    left[at] = DbToGain(-12.) * std::sin(phase);
    // The right channel leads the left by a quarter cycle.
    right[at] = DbToGain(-12.) * std::sin(phase + std::numbers::pi / 2.);
  }

  // A struck A-major chord peaking at -1 dBFS: drives the saturation.
  const double chord[] = {110., 220., 277.18, 329.63, 440.};
  for (int i = 0; i < chordFrames; ++i)
  {
    const double t = i / rate;
    // The envelope rises linearly to full over the first 5 ms, then decays by a factor of e^-2.5
    // each second.
    const double envelope = std::min(1., t * 200.) * std::exp(-2.5 * t);
    double l = 0.;
    double r = 0.;
    for (size_t n = 0; n < std::size(chord); ++n)
    {
      l += std::sin(twoPi * chord[n] * t) / std::size(chord);
      r += std::sin(twoPi * chord[n] * 1.002 * t + 0.3 * static_cast<double>(n)) / std::size(chord);
    }
    const size_t at = static_cast<size_t>(toneFrames + sweepFrames + i);
    left[at] = envelope * l;
    right[at] = envelope * r;
  }
  double peak = 0.;
  for (const auto& channel : audio.channels)
    for (int i = toneFrames + sweepFrames; i < nFrames; ++i)
      peak = std::max(peak, std::fabs(channel[static_cast<size_t>(i)]));
  for (auto& channel : audio.channels)
    for (int i = toneFrames + sweepFrames; i < nFrames; ++i)
      channel[static_cast<size_t>(i)] *= DbToGain(-1.) / peak;
  return audio;
}
