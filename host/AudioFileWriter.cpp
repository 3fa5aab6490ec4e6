/*
 * Encodes audio handed over in per-channel blocks and writes it to a PendingFile on a thread of
 * its own. Write fills the caller's chunk and sends it through the ChunkPipe when full.
 * WriteBehind measures levels, converts each chunk to interleaved samples and writes them. Float
 * WAV is written here, and its sizes are patched in at Commit; other formats go through libsndfile
 * on the same descriptor. A failure on the thread sets mFailed and closes the pipe, and the
 * caller's next Write or Commit reports it.
 */
#include "host/AudioFileWriter.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/SignalBlock.h"
#include "host/SndfileReason.h"

namespace
{

constexpr int kChunkFrames = 8192;
// Chunks in flight between the caller and the writing thread.
constexpr int kChunks = 4;

// WAV and AIFF keep their sizes in 32-bit fields; what a header may take beside the audio is left free.
constexpr int64_t kMaxSizeLimitedBytes = 0xFFFFFFFFLL - 4096;

// Float WAV is written here rather than by libsndfile, whose 16-byte format chunk for float data makes
// other readers (sox) warn: the chunk of a non-PCM format has the 2-byte extension size, 18 bytes in all.
constexpr size_t kWavHeaderBytes = 58;
// These offsets are the three fields that depend on the frame count, which Commit rewrites.
constexpr size_t kRiffSizeAt = 4;
constexpr size_t kFactFramesAt = 46;
constexpr size_t kDataSizeAt = 54;
constexpr uint16_t kWaveFormatIeeeFloat = 3;

// Samples are copied as the machine stores them, and WAV data is little-endian, so other byte
// orders fail to compile.
static_assert(std::endian::native == std::endian::little, "float WAV data is written in the machine's byte order");

// Stores the least significant byte first, as WAV fields are stored.
void Put16(unsigned char* at, uint32_t value)
{
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, uint32_t value)
{
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

// For stereo 32-bit float, blockAlign is 8, so 1000 frames give 8000 data bytes and a RIFF size of
// 50 + 8000 = 8050.
std::array<unsigned char, kWavHeaderBytes> FloatWavHeader(int sampleRate, int nChannels, int bits, int64_t nFrames)
{
  const uint32_t blockAlign = static_cast<uint32_t>(nChannels * bits / 8);
  const uint32_t dataBytes = static_cast<uint32_t>(nFrames * blockAlign);
  std::array<unsigned char, kWavHeaderBytes> header{};
  unsigned char* h = header.data();
  std::memcpy(h, "RIFF", 4);
  Put32(h + kRiffSizeAt, static_cast<uint32_t>(kWavHeaderBytes - 8) + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 18);
  Put16(h + 20, kWaveFormatIeeeFloat);
  Put16(h + 22, static_cast<uint32_t>(nChannels));
  Put32(h + 24, static_cast<uint32_t>(sampleRate));
  Put32(h + 28, static_cast<uint32_t>(sampleRate) * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, static_cast<uint32_t>(bits));
  Put16(h + 36, 0);
  std::memcpy(h + 38, "fact", 4);
  Put32(h + 42, 4);
  Put32(h + kFactFramesAt, static_cast<uint32_t>(nFrames));
  std::memcpy(h + 50, "data", 4);
  Put32(h + kDataSizeAt, dataBytes);
  return header;
}

} // namespace

AudioFileWriter::~AudioFileWriter()
{
  // Without Commit the thread may still wait; closing the pipe makes its Receive return null so
  // the join ends.
  if (mThread.joinable())
  {
    mPipe->Close();
    mThread.join();
  }
  if (mSndfile)
    sf_close(mSndfile);
}

std::string AudioFileWriter::CannotWrite(const std::string& reason) const
{
  return "cannot write '" + mFile.Target() + "': " + reason;
}

bool AudioFileWriter::Open(const std::string& path, const OutputFormat& format, int sampleRate, int nChannels,
                           std::string& error)
{
  mFormat = format;
  mNumChannels = nChannels;
  const bool floatWav = format.container == OutputFormat::Container::kWav && format.encoding.isFloat;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = nChannels;
  info.format = format.SndfileFormat();
  // Float WAV skips libsndfile's check because this class writes it itself.
  if (!floatWav && !sf_format_check(&info))
  {
    error = "cannot write '" + path + "': a " + format.Name() + " file cannot hold " + std::to_string(nChannels) +
            (nChannels == 1 ? " channel" : " channels") + " at " + std::to_string(sampleRate) + " Hz";
    return false;
  }
  if (!mFile.Create(path, error))
    return false;

  const size_t chunkSamples = static_cast<size_t>(kChunkFrames) * static_cast<size_t>(nChannels);
  if (floatWav)
  {
    mBytes.resize(chunkSamples * static_cast<size_t>(format.encoding.bits / 8));
    // The header is written with 0 frames; Commit patches the sizes once the count is known.
    const auto header = FloatWavHeader(sampleRate, nChannels, format.encoding.bits, 0);
    if (!WriteBytes(header.data(), header.size(), error))
      return false;
  }
  else
  {
    mSndfile = sf_open_fd(mFile.Descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!mSndfile)
    {
      error = CannotWrite("libsndfile cannot write a " + format.Name() + " file of " + std::to_string(nChannels) +
                          (nChannels == 1 ? " channel" : " channels") + " at " + std::to_string(sampleRate) +
                          " Hz (" + sf_strerror(nullptr) + ")");
      mFile.Discard();
      return false;
    }
    // Clipping keeps out-of-range doubles from wrapping in libsndfile's integer conversion.
    sf_command(mSndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(mSndfile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Dithered formats get shorts quantized here; the others hand doubles to libsndfile.
    if (format.Dithered())
      mShorts.resize(chunkSamples);
    else
      mDoubles.resize(chunkSamples);
  }
  mPlanar.resize(static_cast<size_t>(nChannels));
  mPipe = std::make_unique<ChunkPipe>(kChunks, kChunkFrames, nChannels);
  const SignalBlock block;
  mThread = std::thread([this] { WriteBehind(); });
  return true;
}

double AudioFileWriter::WorstClipDb() const
{
  // A worst magnitude of 2.0 gives 20·log10(2) ≈ 6.02 dB.
  return mClipped > 0 ? 20. * std::log10(mWorstClip) : 0.;
}

bool AudioFileWriter::Write(const double* const* channels, int nFrames, std::string& error)
{
  const int64_t frameBytes = static_cast<int64_t>(mNumChannels) * (mFormat.encoding.bits / 8);
  // The size is checked before any frame is queued; stereo 24-bit is 6 bytes a frame, so about 715
  // million frames fit.
  if (mFormat.HasSizeLimit() && (mFramesWritten + nFrames) * frameBytes > kMaxSizeLimitedBytes)
  {
    error = CannotWrite("the audio outgrows the 4 GiB a " + mFormat.Name() +
                        " file can hold; write .flac or fewer bits (--bits)");
    return false;
  }
  for (int done = 0; done < nFrames;)
  {
    // A chunk is missing only when the writing thread failed and closed the pipe.
    if (mFailed.load() || (!mChunk && !(mChunk = mPipe->TakeEmpty())))
    {
      Finish(error);
      return false;
    }
    // mChunk->nFrames is the fill position, so a block tops up a part-filled chunk and spills into
    // the next one.
    const int n = std::min(nFrames - done, kChunkFrames - mChunk->nFrames);
    for (int c = 0; c < mNumChannels; ++c)
      std::copy_n(channels[c] + done, n,
                  mChunk->samples.data() + static_cast<size_t>(c) * kChunkFrames + static_cast<size_t>(mChunk->nFrames));
    mChunk->nFrames += n;
    done += n;
    if (mChunk->nFrames == kChunkFrames)
    {
      mPipe->Send(mChunk);
      mChunk = nullptr;
    }
  }
  mFramesWritten += nFrames;
  return true;
}

void AudioFileWriter::WriteBehind()
{
  for (;;)
  {
    ChunkPipe::Chunk* chunk = mPipe->Receive();
    if (!chunk)
      return;
    // Convert reads nFrames, so the reset comes after it; Write resumes filling at nFrames when
    // the chunk returns.
    Convert(*chunk);
    const bool last = chunk->last;
    const int nFrames = chunk->nFrames;
    chunk->nFrames = 0;
    chunk->last = false;
    if (!WriteChunk(nFrames, mError))
    {
      // Closing the pipe makes the caller's TakeEmpty return null, so Write stops instead of
      // waiting.
      mFailed.store(true);
      mPipe->Close();
      return;
    }
    mPipe->Recycle(chunk);
    if (last)
      return;
  }
}

double AudioFileWriter::Checked(double x)
{
  if (mFormat.encoding.isFloat)
    return x;
  // NaN becomes 0 and an infinity becomes full scale of its sign, and neither is counted as
  // clipped.
  if (!std::isfinite(x))
    return std::isnan(x) ? 0. : std::copysign(1., x);
  // The value is counted but passed on, and the clamp below or libsndfile's clipping limits it.
  if (std::fabs(x) > 1.)
  {
    ++mClipped;
    mWorstClip = std::max(mWorstClip, std::fabs(x));
  }
  return x;
}

template <typename Store>
void AudioFileWriter::ConvertEach(const ChunkPipe::Chunk& chunk, Store store)
{
  for (int c = 0; c < mNumChannels; ++c)
  {
    const double* source = chunk.samples.data() + static_cast<size_t>(c) * kChunkFrames;
    for (int i = 0; i < chunk.nFrames; ++i)
      store(static_cast<size_t>(i * mNumChannels + c), Checked(source[i]));
  }
}

void AudioFileWriter::Convert(const ChunkPipe::Chunk& chunk)
{
  for (int c = 0; c < mNumChannels; ++c)
    mPlanar[static_cast<size_t>(c)] = chunk.samples.data() + static_cast<size_t>(c) * kChunkFrames;
  mLevels.Measure(mPlanar.data(), mNumChannels, chunk.nFrames);

  if (!mShorts.empty())
  {
    const double scale = std::ldexp(1., mFormat.encoding.bits - 1); // steps per unit of full scale
    // At 16 bits, scale is 32768 and toShort is 1; at 8 bits they are 128 and 256, moving [-128,
    // 127] into the top byte.
    const int toShort = 1 << (16 - mFormat.encoding.bits);         // libsndfile keeps a short's top byte for 8 bits
    ConvertEach(chunk, [&](size_t at, double x) {
      // Dither is added before rounding, and the clamp keeps the result in [-scale, scale - 1], so
      // 1.2 at 16 bits gives 32767.
      const double q = std::clamp(std::nearbyint(x * scale + mDither.Next()), -scale, scale - 1.);
      mShorts[at] = static_cast<short>(static_cast<int>(q) * toShort);
    });
  }
  else if (!mDoubles.empty())
    ConvertEach(chunk, [this](size_t at, double x) { mDoubles[at] = x; });
  else if (mFormat.encoding.bits == 32)
    ConvertEach(chunk, [this](size_t at, double x) {
      const float f = static_cast<float>(x);
      std::memcpy(mBytes.data() + at * sizeof(float), &f, sizeof(float));
    });
  else
    ConvertEach(chunk,
                [this](size_t at, double x) { std::memcpy(mBytes.data() + at * sizeof(double), &x, sizeof(double)); });
}

bool AudioFileWriter::WriteChunk(int nFrames, std::string& error)
{
  // An empty chunk, such as Commit's final one, writes nothing.
  if (nFrames == 0)
    return true;
  if (!mSndfile)
  {
    // A full stereo 32-bit chunk is 8192 × 2 × 4 = 65536 bytes.
    const size_t bytes = static_cast<size_t>(nFrames) * static_cast<size_t>(mNumChannels) *
                         static_cast<size_t>(mFormat.encoding.bits / 8);
    return WriteBytes(mBytes.data(), bytes, error);
  }
  const sf_count_t written = mShorts.empty() ? sf_writef_double(mSndfile, mDoubles.data(), nFrames)
                                             : sf_writef_short(mSndfile, mShorts.data(), nFrames);
  if (written != nFrames)
  {
    error = CannotWrite(SndfileReason(mSndfile));
    return false;
  }
  return true;
}

bool AudioFileWriter::WriteBytes(const void* data, size_t size, std::string& error)
{
  const char* p = static_cast<const char*>(data);
  while (size > 0)
  {
    // Partial writes resume where they stopped and interrupted writes are retried; writing 0 bytes
    // counts as failure.
    const ssize_t n = write(mFile.Descriptor(), p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      error = CannotWrite(errno == ENOSPC ? "the disk is full" : std::strerror(errno));
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AudioFileWriter::Finish(std::string& error)
{
  if (mThread.joinable())
  {
    if (mFailed.load())
      mPipe->Close();
    // Without a failure, the thread ends after the chunk marked last, so the join waits until all
    // audio is written.
    mThread.join();
  }
  if (!mFailed.load())
    return true;
  error = mError;
  return false;
}

bool AudioFileWriter::Commit(std::string& error)
{
  // Commit sends a chunk even when it is empty, because only a chunk marked last ends the thread.
  // A null chunk means a failure closed the pipe, and Finish reports that failure.
  if (!mChunk)
    mChunk = mPipe->TakeEmpty();
  if (mChunk)
  {
    mChunk->last = true;
    mPipe->Send(mChunk);
    mChunk = nullptr;
  }
  if (!Finish(error))
    return false;
  if (mSndfile)
  {
    // sf_close writes libsndfile's final header, so its failure fails the commit.
    const int closed = sf_close(mSndfile);
    mSndfile = nullptr;
    if (closed != 0)
    {
      error = CannotWrite(sf_error_number(closed));
      return false;
    }
  }
  else
  {
    // The sample rate of 0 has no effect, because only the three size fields are copied from this
    // header.
    const auto header = FloatWavHeader(0, mNumChannels, mFormat.encoding.bits, mFramesWritten);
    // Only the sizes change once the audio is written.
    const std::pair<size_t, size_t> fields[] = {{kRiffSizeAt, 4}, {kFactFramesAt, 4}, {kDataSizeAt, 4}};
    for (const auto& [at, size] : fields)
    {
      if (pwrite(mFile.Descriptor(), header.data() + at, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
      {
        error = CannotWrite(std::strerror(errno));
        return false;
      }
    }
  }
  // Only after the data and sizes are written does the file take its name.
  return mFile.Commit(error);
}
