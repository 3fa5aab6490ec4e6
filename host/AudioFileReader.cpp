#include "host/AudioFileReader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/SignalBlock.h"
#include "host/SndfileReason.h"

namespace
{

// Frames per libsndfile call: large enough to make the calls cheap, small enough to stay in cache.
constexpr int kChunkFrames = 8192;
// Chunks in flight between the reading thread and the caller.
constexpr int kChunks = 4;
// A program that streams a WAV or AIFF into a pipe cannot know its length and writes the largest size
// the header takes (2 or 4 GiB); such a size announces nothing.
constexpr int64_t kStreamedSizeBytes = 0x7F000000;

std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

/** libsndfile's name of a major format or subtype, up to its parenthesis: "WAV", "FLAC", "U-Law". */
std::string SndfileName(int format)
{
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0 || !info.name)
    return "unknown";
  std::string name = info.name;
  const size_t paren = name.find(" (");
  return paren == std::string::npos ? name : name.substr(0, paren);
}

/** libsndfile notes in its log when a WAV or AIFF data chunk claims more bytes than the file holds ("data :
    192000 (should be 95978)"); it then reads what is there without an error. Gives the bytes of audio the
    chunk claims, or -1 when no chunk claims more than there is. */
int64_t ClaimedAudioBytes(SNDFILE* file)
{
  std::string log(16384, '\0');
  sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  std::istringstream lines(log.c_str());
  std::string line;
  while (std::getline(lines, line))
  {
    const bool wav = line.find("data :") != std::string::npos;
    const bool aiff = line.find("SSND :") != std::string::npos;
    if (!(wav || aiff) || line.find("should be") == std::string::npos)
      continue;
    const int64_t claimed = std::strtoll(line.c_str() + line.find(':') + 1, nullptr, 10);
    // An AIFF sound data chunk starts with two 4-byte fields (offset and block size) before its audio.
    return std::max<int64_t>(aiff ? claimed - 8 : claimed, 0);
  }
  return -1;
}

} // namespace

AudioFileReader::~AudioFileReader()
{
  if (mThread.joinable())
  {
    mPipe->Close();
    mThread.join();
  }
  if (mFile)
    sf_close(mFile);
  if (mFd >= 0)
    close(mFd);
}

bool AudioFileReader::Open(const std::string& path, std::string& error)
{
  mPath = path;
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : Quoted(path);
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    const int code = errno;
    error = "cannot read " + name + ": " + (code == ENOENT ? "there is no such file" : std::strerror(code));
    return false;
  }
  if (!standardInput)
    mFd = fd;
  struct stat info{};
  const bool known = fstat(fd, &info) == 0;
  if (known)
  {
    if (S_ISDIR(info.st_mode))
    {
      error = "cannot read " + name + ": it is a folder";
      return false;
    }
    if (S_ISREG(info.st_mode) && info.st_size == 0)
    {
      error = "cannot read " + name + ": it is empty";
      return false;
    }
  }

  const bool pipe = known && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
  SF_INFO sfInfo{};
  mFile = sf_open_fd(fd, SFM_READ, &sfInfo, SF_FALSE);
  if (!mFile && pipe)
  {
    error = "cannot read " + name + ": it is no sound file, or one that cannot be read from a pipe (WAV and AIFF "
            "can; give a file name for the others)";
    return false;
  }
  if (!mFile)
  {
    switch (sf_error(nullptr))
    {
      case SF_ERR_UNRECOGNISED_FORMAT:
        error = "cannot read " + name + ": it is not in a sound format zq-render reads (WAV, AIFF, FLAC, Ogg and "
                "the others libsndfile knows)";
        break;
      case SF_ERR_UNSUPPORTED_ENCODING:
        error = "cannot read " + name + ": its samples are in an encoding zq-render does not read";
        break;
      default:
        error = "cannot read " + name + ": its header is damaged or incomplete (no usable sample rate, channel count "
                "or sample format)";
        break;
    }
    return false;
  }
  if (sfInfo.channels < 1 || sfInfo.samplerate < 1)
  {
    error = "cannot read " + name + ": its header gives no usable sample rate or channel count";
    return false;
  }
  mSampleRate = sfInfo.samplerate;
  mNumChannels = sfInfo.channels;
  mEncoding = SampleEncoding::FromSndfile(sfInfo.format);
  mAnnouncedFrames = sfInfo.frames > 0 && sfInfo.frames < SF_COUNT_MAX ? sfInfo.frames : 0;
  if (pipe && mEncoding && mAnnouncedFrames * mNumChannels * (mEncoding->bits / 8) >= kStreamedSizeBytes)
    mAnnouncedFrames = 0;
  const int major = sfInfo.format & SF_FORMAT_TYPEMASK;
  mFormatName = (mEncoding ? mEncoding->Name() : SndfileName(sfInfo.format & SF_FORMAT_SUBMASK)) + " " +
                (major == SF_FORMAT_WAVEX ? "WAV" : SndfileName(major));
  const int64_t claimedBytes = ClaimedAudioBytes(mFile);
  mHeaderCutShort = claimedBytes >= 0;
  if (mHeaderCutShort && mEncoding)
    mClaimedFrames = claimedBytes / (mNumChannels * (mEncoding->bits / 8));
  return true;
}

void AudioFileReader::ReadAhead()
{
  const size_t frames = static_cast<size_t>(kChunkFrames);
  std::vector<double*> planar(static_cast<size_t>(mNumChannels));
  for (;;)
  {
    ChunkPipe::Chunk* chunk = mPipe->TakeEmpty();
    if (!chunk)
      return;
    for (size_t c = 0; c < planar.size(); ++c)
      planar[c] = chunk->samples.data() + c * frames;
    // One channel needs no reordering: it is read straight into the chunk.
    double* target = mNumChannels == 1 ? planar[0] : mInterleaved.data();
    const sf_count_t got = sf_readf_double(mFile, target, kChunkFrames);
    int n = static_cast<int>(std::max<sf_count_t>(got, 0));
    // libsndfile clears its error at the next call, and a decoder that lost its way may go on to fill
    // whole reads after it: every read is checked, or damaged audio passes for a clean end.
    if (sf_error(mFile) != SF_ERR_NO_ERROR)
    {
      mReadError = FailureText(mFramesDecoded);
      n = 0;
    }
    mFramesDecoded += n;
    if (mNumChannels > 1)
      for (int c = 0; c < mNumChannels; ++c)
        for (int i = 0; i < n; ++i)
          planar[static_cast<size_t>(c)][i] = mInterleaved[static_cast<size_t>(i * mNumChannels + c)];
    mLevels.Measure(planar.data(), mNumChannels, n);
    chunk->nFrames = n;
    chunk->last = n == 0;
    mPipe->Send(chunk);
    if (chunk->last)
      return;
  }
}

int AudioFileReader::Read(double* const* channels, int nFrames, std::string& error)
{
  if (!mThread.joinable() && !mEnded)
  {
    mPipe = std::make_unique<ChunkPipe>(kChunks, kChunkFrames, mNumChannels);
    mInterleaved.resize(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(mNumChannels));
    const SignalBlock block;
    mThread = std::thread([this] { ReadAhead(); });
  }
  int done = 0;
  while (done < nFrames && !mEnded)
  {
    if (!mChunk)
    {
      mChunk = mPipe->Receive();
      mChunkPos = 0;
      if (mChunk->last)
      {
        mEnded = true;
        if (!mReadError.empty())
        {
          error = mReadError;
          return -1;
        }
        break;
      }
    }
    const int n = std::min(nFrames - done, mChunk->nFrames - mChunkPos);
    for (int c = 0; c < mNumChannels; ++c)
      std::copy_n(mChunk->samples.data() + static_cast<size_t>(c) * kChunkFrames + mChunkPos, n, channels[c] + done);
    mChunkPos += n;
    done += n;
    if (mChunkPos == mChunk->nFrames)
    {
      mPipe->Recycle(mChunk);
      mChunk = nullptr;
    }
  }
  mFramesRead += done;
  return done;
}

std::string AudioFileReader::Name() const
{
  return mPath == "-" ? std::string("standard input") : Quoted(mPath);
}

std::string AudioFileReader::FailureText(int64_t framesGood) const
{
  const std::string reason = SndfileReason(mFile);
  const std::string what = sf_error(mFile) == SF_ERR_SYSTEM ? "read error" : "decoder error";
  const std::string of = mAnnouncedFrames > 0 ? " of " + std::to_string(mAnnouncedFrames) : "";
  return "cannot read " + Name() + ": " + what + " after " + std::to_string(framesGood) + of + " frames (" + reason +
         ")";
}

std::string AudioFileReader::ShortfallWarning() const
{
  const std::string name = Name();
  if (mHeaderCutShort)
    return name + " is cut short: it holds " + std::to_string(mFramesRead) + " frames, less audio than " +
           (mClaimedFrames > 0 ? "the " + std::to_string(mClaimedFrames) + " frames its header announces"
                               : "its header announces");
  if (mAnnouncedFrames > 0 && mFramesRead < mAnnouncedFrames)
    return name + " ends after " + std::to_string(mFramesRead) + " frames, although its header announces " +
           std::to_string(mAnnouncedFrames);
  return "";
}
