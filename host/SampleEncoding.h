#pragma once

#include <optional>
#include <string>

/** How a file holds its samples: integer PCM of a bit depth, or floating point of a width. */
struct SampleEncoding
{
  bool isFloat = false;
  int bits = 24;

  bool operator==(const SampleEncoding&) const = default;

  /** "16-bit", "24-bit", "32-bit float"... */
  std::string Name() const;

  /** The encoding of a libsndfile format's subtype; nullopt for one that is neither plain PCM nor float
      (µ-law, ADPCM, compressed). */
  static std::optional<SampleEncoding> FromSndfile(int format);
  /** A value of --bits: 16, 24, 32 (integer), float or double. */
  static std::optional<SampleEncoding> FromBitsOption(const std::string& text);
};
