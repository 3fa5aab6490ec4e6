#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

/** Hands chunks of audio from one thread to another: a fixed set of buffers goes round from the
    producer to the consumer and back, so nothing is allocated while it runs and memory does not grow
    with the file. Either side waits when it is ahead. */
class ChunkPipe
{
public:
  struct Chunk
  {
    std::vector<double> samples; // one run of framesPerChunk samples per channel
    int nFrames = 0;
    bool last = false; // nothing follows this chunk
  };

  ChunkPipe(int nChunks, int framesPerChunk, int nChannels);

  int FramesPerChunk() const { return mFramesPerChunk; }

  /** Producer: an empty chunk to fill, waiting for one; null once the pipe is closed. */
  Chunk* TakeEmpty();
  /** Producer: hands a filled chunk to the consumer. */
  void Send(Chunk* chunk);
  /** Consumer: the next filled chunk, waiting for it; null once the pipe is closed. */
  Chunk* Receive();
  /** Consumer: gives a chunk back to the producer. */
  void Recycle(Chunk* chunk);
  /** Wakes both sides and makes every later call give null: used to stop early. */
  void Close();

private:
  const int mFramesPerChunk;
  std::vector<Chunk> mChunks;
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Chunk*> mEmpty;
  std::vector<Chunk*> mFull; // a ring of mChunks.size() places: mFullCount chunks from mFullHead on
  size_t mFullHead = 0;
  size_t mFullCount = 0;
  bool mClosed = false;
};
