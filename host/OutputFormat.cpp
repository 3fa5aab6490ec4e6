/*
 * Chooses and describes output file formats. ContainerFor reads the container from a file
 * extension, and Holds decides which sample encodings a container accepts. Keeping keeps the
 * input's encoding where that is allowed and otherwise falls back to 24-bit integer with a note.
 * SndfileFormat turns the result into libsndfile format flags.
 */
#include "host/OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace
{

const char* ContainerName(OutputFormat::Container container)
{
  switch (container)
  {
    case OutputFormat::Container::kWav: return "WAV";
    case OutputFormat::Container::kFlac: return "FLAC";
    case OutputFormat::Container::kAiff: return "AIFF";
  }
  return "";
}

// Every container passes Holds for 24-bit integer samples, so the fallback is always writable.
constexpr SampleEncoding kFallback{false, 24};

} // namespace

std::optional<OutputFormat::Container> OutputFormat::ContainerFor(const std::string& path)
{
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory name, so "out.d/take" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::nullopt;
  std::string ext = path.substr(dot + 1);
  // Lower-cased through unsigned char so that bytes above 127 never reach tolower as negative
  // values; "Take.WAV" matches like "take.wav".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav")
    return Container::kWav;
  if (ext == "flac")
    return Container::kFlac;
  if (ext == "aif" || ext == "aiff")
    return Container::kAiff;
  return std::nullopt;
}

bool OutputFormat::Holds(Container container, const SampleEncoding& encoding)
{
  if (encoding.isFloat)
    return container != Container::kFlac && (encoding.bits == 32 || encoding.bits == 64);
  const int maxBits = container == Container::kFlac ? 24 : 32;
  // Only whole bytes are accepted: 20-bit integer is refused everywhere, and 32-bit integer is
  // refused for FLAC.
  return encoding.bits % 8 == 0 && encoding.bits >= 8 && encoding.bits <= maxBits;
}

std::string OutputFormat::WhatItHolds(Container container)
{
  return std::string(ContainerName(container)) +
         (container == Container::kFlac ? " holds 8, 16 or 24-bit integer samples"
                                        : " holds 8, 16, 24 or 32-bit integer and 32 or 64-bit float samples");
}

OutputFormat OutputFormat::Keeping(Container container, const std::optional<SampleEncoding>& input, std::string& note)
{
  note.clear();
  if (!input)
  {
    note = "the input's samples are not plain PCM; written as " + kFallback.Name();
    return {container, kFallback};
  }
  if (!Holds(container, *input))
  {
    note = WhatItHolds(container) + "; the " + input->Name() + " input is written as " + kFallback.Name();
    return {container, kFallback};
  }
  return {container, *input};
}

std::string OutputFormat::Name() const
{
  return encoding.Name() + " " + ContainerName(container);
}

int OutputFormat::SndfileFormat() const
{
  int major = SF_FORMAT_WAV;
  if (container == Container::kFlac)
    major = SF_FORMAT_FLAC;
  else if (container == Container::kAiff)
    major = SF_FORMAT_AIFF;
  if (encoding.isFloat)
    return major | (encoding.bits == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  switch (encoding.bits)
  {
    case 8: return major | (container == Container::kWav ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8);
    case 16: return major | SF_FORMAT_PCM_16;
    case 24: return major | SF_FORMAT_PCM_24;
    // For encodings that pass Holds, only 32 bits can reach this case.
    default: return major | SF_FORMAT_PCM_32;
  }
}
