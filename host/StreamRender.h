#pragma once

#include <string>
#include <vector>

class AudioFileReader;
class AudioFileWriter;
class PluginHost;
class ProgressBar;

/** Renders a file through a prepared host block by block: read, process, write. Its buffers are sized
    by the block, so memory stays the same whatever the file's length. */
class StreamRender
{
public:
  StreamRender(PluginHost& host, int blockSize, int nChannels);

  /** Renders all the reader holds into the writer. With `latency` (when compensating) that many frames
      of silence follow the input and as many are dropped from the output's start, so the output lines up
      with the input and keeps its length. False with `error` set when a file cannot be read or written. */
  bool Run(AudioFileReader& reader, AudioFileWriter& writer, int latency, ProgressBar& progress, std::string& error);

private:
  PluginHost& mHost;
  const int mBlockSize;
  const int mNumChannels;
  std::vector<std::vector<double>> mIn;
  std::vector<std::vector<double>> mOut;
};
