#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/OutputFormat.h"
#include "host/SampleEncoding.h"

/** The zq-render command line, checked as far as it can be without opening a file. */
struct RenderOptions
{
  static constexpr int kDefaultBlockSize = 512;
  static constexpr int kMaxBlockSize = 8192;

  std::vector<std::string> params;
  std::vector<std::string> files;
  std::string statePath;
  std::string presetPath;
  std::string saveStatePath;
  std::string savePresetPath;
  std::string snapshotPath;
  std::string trackName; // the host's track name the window shows while the instance has no name
  double snapshotScale = 1.;
  int blockSize = kDefaultBlockSize;
  std::optional<SampleEncoding> bits;
  OutputFormat::Container outputContainer = OutputFormat::Container::kWav;
  bool compensate = false;
  bool listParams = false;
  bool info = false;
  bool help = false;
  bool version = false;

  /** Parses the arguments; a non-empty `error` means they are unusable. */
  static RenderOptions Parse(int argc, const char* const* argv, std::string& error);

  /** Whether the command line asks for files to save or listings, so that without IN and OUT it
      renders nothing. */
  bool OnlyFiles() const;
};
