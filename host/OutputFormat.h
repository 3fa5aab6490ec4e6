#pragma once

#include <optional>
#include <string>

#include "host/SampleEncoding.h"

/** The file type and sample encoding of an output file. */
struct OutputFormat
{
  enum class Container
  {
    kWav,
    kFlac,
    kAiff
  };

  Container container = Container::kWav;
  SampleEncoding encoding;

  /** The container a file name asks for by its extension (.wav, .flac, .aif or .aiff, in any case). */
  static std::optional<Container> ContainerFor(const std::string& path);
  /** Whether the container can hold samples of that encoding. */
  static bool Holds(Container container, const SampleEncoding& encoding);
  /** The container's name and what it holds, for messages: "FLAC holds 8, 16 or 24-bit integer samples". */
  static std::string WhatItHolds(Container container);
  /** The input's encoding where the container holds it, else 24-bit; `note` then says why. */
  static OutputFormat Keeping(Container container, const std::optional<SampleEncoding>& input, std::string& note);

  /** "24-bit FLAC", "32-bit float WAV". */
  std::string Name() const;
  /** The libsndfile major format and subtype. */
  int SndfileFormat() const;
  /** Integer samples of 16 bits or fewer get TPDF dither. */
  bool Dithered() const { return !encoding.isFloat && encoding.bits <= 16; }
  /** Whether the file's sizes are 32-bit fields, so its audio must stay under 4 GiB. */
  bool HasSizeLimit() const { return container != Container::kFlac; }
};
