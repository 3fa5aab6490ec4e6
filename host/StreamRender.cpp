/*
 * Drives a PluginHost through a file in fixed blocks: Run reads a block into mIn, processes it
 * into mOut, writes the part it keeps and reports the frames read so far.
 */
#include "host/StreamRender.h"

#include <algorithm>

#include "host/AudioFileReader.h"
#include "host/AudioFileWriter.h"
#include "host/PluginHost.h"
#include "host/ProgressBar.h"

StreamRender::StreamRender(PluginHost& host, int blockSize, int nChannels)
: mHost(host)
, mBlockSize(blockSize)
, mNumChannels(nChannels)
, mIn(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(blockSize)))
, mOut(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(blockSize)))
{
}

bool StreamRender::Run(AudioFileReader& reader, AudioFileWriter& writer, int latency, ProgressBar& progress,
                       std::string& error)
{
  std::vector<double*> in(static_cast<size_t>(mNumChannels));
  std::vector<double*> out(static_cast<size_t>(mNumChannels));
  std::vector<const double*> kept(static_cast<size_t>(mNumChannels));
  for (int c = 0; c < mNumChannels; ++c)
  {
    in[static_cast<size_t>(c)] = mIn[static_cast<size_t>(c)].data();
    out[static_cast<size_t>(c)] = mOut[static_cast<size_t>(c)].data();
  }

  // The frames of silence still to feed and the frames still to drop both start at the latency, or
  // at zero without compensation.
  int tailLeft = std::max(latency, 0);
  int dropLeft = tailLeft;
  bool inputEnded = false;
  for (;;)
  {
    int n = 0;
    if (!inputEnded)
    {
      n = reader.Read(in.data(), mBlockSize, error);
      if (n < 0)
        return false;
      // A short read marks the end; a reader that ends on a full block gives 0 on the next read.
      inputEnded = n < mBlockSize;
    }
    if (inputEnded)
    {
      // The silence after the input fills blocks exactly as if it were part of the file.
      const int silence = std::min(mBlockSize - n, tailLeft);
      for (double* channel : in)
        std::fill_n(channel + n, silence, 0.);
      n += silence;
      tailLeft -= silence;
      if (n == 0)
        return true;
    }

    mHost.Process(in.data(), out.data(), n);

    const int drop = std::min(dropLeft, n);
    dropLeft -= drop;
    if (drop < n)
    {
      for (int c = 0; c < mNumChannels; ++c)
        kept[static_cast<size_t>(c)] = out[static_cast<size_t>(c)] + drop;
      if (!writer.Write(kept.data(), n - drop, error))
        return false;
    }
    progress.Update(reader.FramesRead());
  }
}
