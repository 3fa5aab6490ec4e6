/*
 * Maps a libsndfile subtype or a --bits value to a SampleEncoding, and names an encoding for
 * messages.
 */
#include "host/SampleEncoding.h"

#include <sndfile.h>

std::string SampleEncoding::Name() const
{
  // {false, 16} reads "16-bit" and {true, 32} reads "32-bit float".
  return std::to_string(bits) + (isFloat ? "-bit float" : "-bit");
}

std::optional<SampleEncoding> SampleEncoding::FromSndfile(int format)
{
  switch (format & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_S8:
    // Signed and unsigned 8-bit both become 8-bit integer.
    case SF_FORMAT_PCM_U8: return SampleEncoding{false, 8};
    case SF_FORMAT_PCM_16: return SampleEncoding{false, 16};
    case SF_FORMAT_PCM_24: return SampleEncoding{false, 24};
    case SF_FORMAT_PCM_32: return SampleEncoding{false, 32};
    case SF_FORMAT_FLOAT: return SampleEncoding{true, 32};
    case SF_FORMAT_DOUBLE: return SampleEncoding{true, 64};
    default: return std::nullopt;
  }
}

std::optional<SampleEncoding> SampleEncoding::FromBitsOption(const std::string& text)
{
  // Only whole texts match, so " 16" and "16.0" give nullopt; "32" means integer and "float" the
  // 32-bit float.
  if (text == "16")
    return SampleEncoding{false, 16};
  if (text == "24")
    return SampleEncoding{false, 24};
  if (text == "32")
    return SampleEncoding{false, 32};
  if (text == "float")
    return SampleEncoding{true, 32};
  if (text == "double")
    return SampleEncoding{true, 64};
  return std::nullopt;
}
