#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/ChunkPipe.h"
#include "host/PeakMeter.h"
#include "host/SampleEncoding.h"

/** Reads a sound file (any format libsndfile reads) or standard input ("-") piece by piece, into one
    buffer per channel. From the first Read on, a thread of its own reads and decodes ahead of the caller
    through a few chunks, so memory does not grow with the file. */
class AudioFileReader
{
public:
  AudioFileReader() = default;
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  ~AudioFileReader();

  /** Opens the file and reads its header; false with a reason in the user's words. Nothing is made per
      channel until the first Read, so that a caller can refuse the file's channel count first. */
  bool Open(const std::string& path, std::string& error);

  int SampleRate() const { return mSampleRate; }
  int NumChannels() const { return mNumChannels; }
  /** Frames the header announces; the file may hold fewer. 0 when it does not say. */
  int64_t AnnouncedFrames() const { return mAnnouncedFrames; }
  /** The input's sample encoding; nullopt for one that is neither plain PCM nor float. */
  const std::optional<SampleEncoding>& Encoding() const { return mEncoding; }
  /** "24-bit WAV", "16-bit FLAC". */
  const std::string& FormatName() const { return mFormatName; }

  /** Reads up to nFrames into one buffer per channel. Gives fewer only at the end of the audio, 0 after
      it, and -1 with `error` set when the file cannot be read or its audio cannot be decoded, wherever
      that happens: a damaged stream is an error, not an early end. */
  int Read(double* const* channels, int nFrames, std::string& error);
  /** Frames read so far. */
  int64_t FramesRead() const { return mFramesRead; }

  // After Read has reached the end:
  /** Peak and non-finite samples of the whole input. */
  const PeakMeter& Levels() const { return mLevels; }
  /** A warning when the file held less audio than its header announced; empty otherwise. */
  std::string ShortfallWarning() const;

private:
  /** The reading thread: fills chunks until the end of the file or until the pipe is closed. */
  void ReadAhead();
  std::string Name() const;
  /** The reason libsndfile gives for its last failed read, which followed `framesGood` good frames. */
  std::string FailureText(int64_t framesGood) const;

  SNDFILE* mFile = nullptr;
  int mFd = -1; // the file's descriptor; standard input's stays open
  std::string mPath;
  int mSampleRate = 0;
  int mNumChannels = 0;
  int64_t mAnnouncedFrames = 0;
  std::optional<SampleEncoding> mEncoding;
  std::string mFormatName;
  bool mHeaderCutShort = false; // the data chunk claims more than the file holds
  int64_t mClaimedFrames = 0;    // the frames it claims, when the encoding tells (libsndfile announces what is there)

  std::unique_ptr<ChunkPipe> mPipe;
  std::thread mThread;
  // Written by the reading thread before it sends the chunk they describe; read by the caller after it.
  std::vector<double> mInterleaved;
  PeakMeter mLevels;
  int64_t mFramesDecoded = 0;
  std::string mReadError;

  // The caller's side.
  ChunkPipe::Chunk* mChunk = nullptr;
  int mChunkPos = 0;
  bool mEnded = false;
  int64_t mFramesRead = 0;
};
