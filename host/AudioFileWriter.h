#pragma once

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/ChunkPipe.h"
#include "host/OutputFormat.h"
#include "host/PeakMeter.h"
#include "host/PendingFile.h"
#include "host/TpdfDither.h"

/** Writes a sound file piece by piece from one buffer per channel, under a temporary name that becomes
    the file's name only on Commit (see PendingFile). A thread of its own encodes and writes behind the
    caller through a few chunks, so memory does not grow with the file. Integer samples of 16 bits or
    fewer get TPDF dither; samples beyond full scale in integer formats are counted. */
class AudioFileWriter
{
public:
  AudioFileWriter() = default;
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;
  ~AudioFileWriter();

  /** Creates the temporary file and its header; false with a reason in the user's words. */
  bool Open(const std::string& path, const OutputFormat& format, int sampleRate, int nChannels, std::string& error);
  /** Writes nFrames from one buffer per channel. */
  bool Write(const double* const* channels, int nFrames, std::string& error);
  /** Completes the file and gives it its name. */
  bool Commit(std::string& error);

  // After Commit:
  /** Peak and non-finite samples of what was written. Float formats keep non-finite samples; integer
      ones write NaN as 0 and infinities at full scale. */
  const PeakMeter& Levels() const { return mLevels; }
  /** Samples beyond full scale that an integer format clipped. */
  int64_t ClippedSamples() const { return mClipped; }
  /** The largest clipped magnitude, in dB above full scale; 0 when nothing was clipped. */
  double WorstClipDb() const;

private:
  /** The writing thread: encodes and writes chunks until the last one or a failure. */
  void WriteBehind();
  /** Turns one chunk into the interleaved form the file takes. */
  void Convert(const ChunkPipe::Chunk& chunk);
  template <typename Store>
  void ConvertEach(const ChunkPipe::Chunk& chunk, Store store);
  /** Counts a sample the format cannot hold and gives what an integer format writes for it. */
  double Checked(double x);
  bool WriteChunk(int nFrames, std::string& error);
  bool WriteBytes(const void* data, size_t size, std::string& error);
  /** Stops the writing thread and takes its error, if any. */
  bool Finish(std::string& error);
  std::string CannotWrite(const std::string& reason) const;

  PendingFile mFile;
  OutputFormat mFormat;
  int mNumChannels = 0;
  SNDFILE* mSndfile = nullptr; // null for float WAV, which is written here
  int64_t mFramesWritten = 0;

  std::unique_ptr<ChunkPipe> mPipe;
  std::thread mThread;
  ChunkPipe::Chunk* mChunk = nullptr; // the caller's chunk being filled

  // The writing thread's, read by the caller once the thread has ended.
  std::atomic<bool> mFailed{false};
  std::string mError;
  TpdfDither mDither;
  std::vector<const double*> mPlanar; // the channels of the chunk being converted
  std::vector<double> mDoubles;      // interleaved chunk for libsndfile's own conversion (24 and 32-bit)
  std::vector<short> mShorts;        // interleaved chunk of dithered samples (8 and 16-bit)
  std::vector<unsigned char> mBytes; // interleaved chunk of float WAV data
  PeakMeter mLevels;
  int64_t mClipped = 0;
  double mWorstClip = 0.;
};
