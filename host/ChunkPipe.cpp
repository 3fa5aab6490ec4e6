/*
 * Runs a fixed pool of chunks between a producer and a consumer under one mutex and one condition
 * variable. TakeEmpty pops from a stack of free chunks, Send appends to a ring of filled ones,
 * Receive takes them out in order, and Recycle returns them to the stack. Every change wakes all
 * waiters, because both sides wait on the same variable for different conditions.
 */
#include "host/ChunkPipe.h"

ChunkPipe::ChunkPipe(int nChunks, int framesPerChunk, int nChannels)
: mFramesPerChunk(framesPerChunk)
, mChunks(static_cast<size_t>(nChunks))
, mFull(static_cast<size_t>(nChunks), nullptr)
{
  mEmpty.reserve(mChunks.size());
  for (Chunk& chunk : mChunks)
  {
    chunk.samples.resize(static_cast<size_t>(framesPerChunk) * static_cast<size_t>(nChannels));
    mEmpty.push_back(&chunk);
  }
}

ChunkPipe::Chunk* ChunkPipe::TakeEmpty()
{
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [this] { return mClosed || !mEmpty.empty(); });
  if (mClosed)
    return nullptr;
  Chunk* chunk = mEmpty.back();
  mEmpty.pop_back();
  return chunk;
}

void ChunkPipe::Send(Chunk* chunk)
{
  {
    const std::lock_guard lock(mMutex);
    // The ring has one place per chunk, so it cannot overflow as long as only this pipe's own
    // chunks are sent.
    mFull[(mFullHead + mFullCount) % mFull.size()] = chunk;
    ++mFullCount;
  }
  mChanged.notify_all();
}

ChunkPipe::Chunk* ChunkPipe::Receive()
{
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [this] { return mClosed || mFullCount > 0; });
  if (mClosed)
    return nullptr;
  Chunk* chunk = mFull[mFullHead];
  mFullHead = (mFullHead + 1) % mFull.size();
  --mFullCount;
  return chunk;
}

void ChunkPipe::Recycle(Chunk* chunk)
{
  {
    const std::lock_guard lock(mMutex);
    mEmpty.push_back(chunk);
  }
  mChanged.notify_all();
}

void ChunkPipe::Close()
{
  {
    const std::lock_guard lock(mMutex);
    mClosed = true;
  }
  mChanged.notify_all();
}
