#pragma once

#include <string>
#include <vector>

/** Audio in memory: one vector of samples per channel. */
struct AudioBuffer
{
  int sampleRate = 0;
  std::vector<std::vector<double>> channels;

  int NumChannels() const { return static_cast<int>(channels.size()); }
  int NumFrames() const { return channels.empty() ? 0 : static_cast<int>(channels.front().size()); }
};

/** Reads a sound file (any format libsndfile reads); false with a reason on failure. */
bool ReadAudioFile(const std::string& path, AudioBuffer& audio, std::string& error);

/** Writes a sound file whose format follows the extension (.wav 32-bit float, .flac and .aiff 24-bit).
    The file appears complete or not at all: it is written beside the target and renamed. */
bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, std::string& error);
