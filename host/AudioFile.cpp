/*
 * Moves whole sound files between disk and an AudioBuffer with libsndfile, in chunks of
 * interleaved doubles. ReadAudioFile splits each chunk into per-channel vectors. WriteAudioFile
 * picks the format from the extension and interleaves the buffer into a '.partial' file beside the
 * target. It renames that file to the target only after closing it.
 */
#include "host/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace
{

// Lets a unique_ptr close the SNDFILE on every return path.
struct SndFileCloser
{
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

std::string Extension(const std::string& path)
{
  // Only a dot after the last slash counts: "a.b/c" gives "" and "Take.WAV" gives "wav".
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

int FormatForExtension(const std::string& ext)
{
  if (ext == "wav")
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (ext == "flac")
    return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  if (ext == "aif" || ext == "aiff")
    return SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
  // 0 marks an extension that WriteAudioFile refuses.
  return 0;
}

// One chunk of stereo needs 131072 doubles in the interleaved buffer.
constexpr sf_count_t kFramesPerChunk = 65536;

} // namespace

bool ReadAudioFile(const std::string& path, AudioBuffer& audio, std::string& error)
{
  SF_INFO info{};
  const SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
  {
    error = "cannot read '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  audio.sampleRate = info.samplerate;
  audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>());
  // A negative frame count is taken as 0, so nothing is reserved.
  for (auto& channel : audio.channels)
    channel.reserve(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)));

  std::vector<double> interleaved(static_cast<size_t>(kFramesPerChunk * info.channels));
  sf_count_t nRead = 0;
  while ((nRead = sf_readf_double(file.get(), interleaved.data(), kFramesPerChunk)) > 0)
  {
    // Frame f, channel c sits at f * channels + c, so frame 3's second channel in stereo is index
    // 7.
    for (sf_count_t f = 0; f < nRead; ++f)
      for (int c = 0; c < info.channels; ++c)
        audio.channels[static_cast<size_t>(c)].push_back(interleaved[static_cast<size_t>(f * info.channels + c)]);
  }
  return true;
}

bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, std::string& error)
{
  const int format = FormatForExtension(Extension(path));
  if (!format)
  {
    error = "cannot write '" + path + "': use a .wav, .flac or .aiff file name";
    return false;
  }
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.NumChannels();
  info.format = format;
  // Checked before anything is created, so a refused channel count or rate leaves no file behind.
  if (!sf_format_check(&info))
  {
    error = "cannot write '" + path + "': format does not take " + std::to_string(info.channels) + " channels at " +
            std::to_string(info.samplerate) + " Hz";
    return false;
  }

  // The inner scope closes the file, letting libsndfile finish its header, before the rename.
  const std::string partial = path + ".partial";
  {
    const SndFilePtr file(sf_open(partial.c_str(), SFM_WRITE, &info));
    if (!file)
    {
      error = "cannot write '" + path + "': " + sf_strerror(nullptr);
      return false;
    }
    // Out-of-range samples clip instead of wrapping in the integer formats.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const int nFrames = audio.NumFrames();
    std::vector<double> interleaved(static_cast<size_t>(kFramesPerChunk * info.channels));
    for (int start = 0; start < nFrames; start += static_cast<int>(kFramesPerChunk))
    {
      // The last chunk may be short: 100000 frames go as 65536 then 34464.
      const int n = std::min(nFrames - start, static_cast<int>(kFramesPerChunk));
      for (int f = 0; f < n; ++f)
        for (int c = 0; c < info.channels; ++c)
          interleaved[static_cast<size_t>(f * info.channels + c)] = audio.channels[static_cast<size_t>(c)][static_cast<size_t>(start + f)];
      if (sf_writef_double(file.get(), interleaved.data(), n) != n)
      {
        error = "cannot write '" + path + "': " + sf_strerror(file.get());
        std::remove(partial.c_str());
        return false;
      }
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0)
  {
    // The partial file is removed rather than left beside the target.
    std::remove(partial.c_str());
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}
