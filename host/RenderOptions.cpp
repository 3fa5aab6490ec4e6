/*
 * Turns the zq-render arguments into a RenderOptions in two passes. Parse walks argv once, reading
 * each option and its value, and stops at the first error. CheckTogether then applies the rules
 * that involve several arguments: --scale needs --snapshot, there must be two file names or none,
 * and the output's name picks the container. Errors come back as one message in `error`, and the
 * options are returned either way.
 */
#include "host/RenderOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "ZorvekQuindrelle.h"

namespace
{

/** The draw scales the window's corner handle reaches, from the configured size limits. */
std::pair<double, double> ScaleLimits()
{
  const iplug::Config config = ZorvekQuindrelle::MakeConfig();
  const double width = config.plugWidth;
  const double height = config.plugHeight;
  // The lower limit is the larger of the two minimum ratios and the upper limit the smaller of the
  // two maximum ratios, so that neither side leaves its bounds: with a width of 600, a minimum
  // width of 300 and a minimum height ratio of 0.4, the lower limit is 0.5.
  return {std::max(config.plugMinWidth / width, config.plugMinHeight / height),
          std::min(config.plugMaxWidth / width, config.plugMaxHeight / height)};
}

std::string Number(double value)
{
  char text[32];
  // %g drops trailing zeros, so the error message shows 0.5 and 2 rather than 0.500000 and
  // 2.000000.
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

bool EndsWithPng(const std::string& path)
{
  constexpr std::string_view kPng = ".png";
  // Compares the last four characters, lowered, with ".png", so "Shot.PNG" passes; a name shorter
  // than four characters fails the size test before any character is compared.
  return path.size() >= kPng.size() &&
         std::equal(kPng.begin(), kPng.end(), path.end() - static_cast<std::ptrdiff_t>(kPng.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

/** Checks the arguments that depend on each other once all are read. */
void CheckTogether(RenderOptions& options, bool scaleGiven, std::string& error)
{
  // A scale alone would otherwise fall through to the demo and overwrite its files.
  if (scaleGiven && options.snapshotPath.empty())
  {
    error = "--scale sets the snapshot's scale: give it with --snapshot FILE.png";
    return;
  }
  if (!options.snapshotPath.empty() && !EndsWithPng(options.snapshotPath))
  {
    error = "--snapshot writes a PNG image: give it a .png name, not '" + options.snapshotPath + "'";
    return;
  }
  // Exactly two file names or none; one or three is an error.
  if (options.files.size() != 0 && options.files.size() != 2)
  {
    error = "give both an input and an output file, or neither for the demo";
    return;
  }
  // No files means the demo or a files-only run, and outputContainer keeps its default.
  if (options.files.empty())
    return;
  // An empty argument is collected as a file name, so it is caught here; when both names are
  // empty, the input is the one named.
  if (options.files[0].empty() || options.files[1].empty())
  {
    error = std::string("the ") + (options.files[0].empty() ? "input" : "output") + " file name is empty";
    return;
  }
  const std::string& output = options.files[1];
  // The container is chosen from the output's name alone.
  const auto container = OutputFormat::ContainerFor(output);
  if (!container)
  {
    error = "cannot write '" + output + "': give the output a .wav, .flac or .aiff name";
    return;
  }
  options.outputContainer = *container;
  // --bits is checked against the container only when it was given.
  if (options.bits && !OutputFormat::Holds(*container, *options.bits))
    error = "--bits: " + OutputFormat::WhatItHolds(*container) + ", not " + options.bits->Name();
}

} // namespace

RenderOptions RenderOptions::Parse(int argc, const char* const* argv, std::string& error)
{
  RenderOptions options;
  bool optionsEnded = false;
  bool scaleGiven = false;
  // The loop stops at the first error, so later arguments are neither read nor checked.
  for (int i = 1; i < argc && error.empty(); ++i)
  {
    const std::string arg = argv[i];
    // A lone dash, an empty argument, anything without a leading dash and every argument after --
    // are file names.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-')
    {
      options.files.push_back(arg);
      continue;
    }
    // Takes the next argument as the option's value and moves i past it; with none left it sets
    // the error. It returns whether the error is still empty.
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc)
        error = arg + " needs a value";
      else
        out = argv[++i];
      return error.empty();
    };
    // Options that take a file path; an empty one is a mistake (an unset variable), never "not given".
    const std::pair<const char*, std::string RenderOptions::*> pathOptions[] = {
      {"--state", &RenderOptions::statePath},          {"--preset", &RenderOptions::presetPath},
      {"--save-state", &RenderOptions::saveStatePath}, {"--save-preset", &RenderOptions::savePresetPath},
      {"--snapshot", &RenderOptions::snapshotPath},
    };
    const auto pathOption = std::find_if(std::begin(pathOptions), std::end(pathOptions),
                                         [&arg](const auto& option) { return arg == option.first; });
    std::string v;
    if (pathOption != std::end(pathOptions))
    {
      if (value(v) && v.empty())
        error = arg + " needs a file name, not an empty text";
      options.*(pathOption->second) = v;
    }
    else if (arg == "--param")
    {
      if (value(v))
        options.params.push_back(v);
    }
    else if (arg == "--track-name")
    {
      value(options.trackName);
    }
    else if (arg == "--block")
    {
      if (value(v))
      {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(v.c_str(), &end, 10);
        // errno catches out-of-range values, end == start catches text with no digits and *end
        // catches trailing text: "12" passes, while "12k", "0" and "9000" fail.
        if (errno || end == v.c_str() || *end || n < 1 || n > kMaxBlockSize)
          error = "--block takes a whole number from 1 to " + std::to_string(kMaxBlockSize) + ", not '" + v + "'";
        else
          options.blockSize = static_cast<int>(n);
      }
    }
    else if (arg == "--scale")
    {
      // Recorded so that CheckTogether can refuse --scale without --snapshot.
      scaleGiven = true;
      if (value(v))
      {
        const auto [minScale, maxScale] = ScaleLimits();
        char* end = nullptr;
        options.snapshotScale = std::strtod(v.c_str(), &end);
        // On an empty text strtod stops at the terminating null, which the *end test alone would
        // accept, hence v.empty(). The range test is negated so that NaN, which fails both
        // comparisons, is refused.
        if (v.empty() || *end || !(options.snapshotScale >= minScale && options.snapshotScale <= maxScale))
          error = "--scale takes a number from " + Number(minScale) + " to " + Number(maxScale) + ", not '" + v + "'";
      }
    }
    else if (arg == "--bits")
    {
      if (value(v))
      {
        options.bits = SampleEncoding::FromBitsOption(v);
        if (!options.bits)
          error = "--bits takes 16, 24, 32, float or double, not '" + v + "'";
      }
    }
    else if (arg == "--compensate")
      options.compensate = true;
    else if (arg == "--list-params")
      options.listParams = true;
    else if (arg == "--info")
      options.info = true;
    else if (arg == "--help" || arg == "-h")
      options.help = true;
    else if (arg == "--version")
      options.version = true;
    else if (arg == "--")
      optionsEnded = true;
    else
      error = "unknown option '" + arg + "' (try --help)";
  }
  // The rules between arguments run only when every argument parsed on its own.
  if (error.empty())
    CheckTogether(options, scaleGiven, error);
  return options;
}

bool RenderOptions::OnlyFiles() const
{
  // Any of these gives the run something to produce besides a render.
  return info || listParams || !snapshotPath.empty() || !saveStatePath.empty() || !savePresetPath.empty();
}
