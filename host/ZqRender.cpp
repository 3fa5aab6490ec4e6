#include "host/ZqRender.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/AudioFile.h"
#include "host/DemoSignal.h"
#include "host/PluginInfo.h"
#include "host/Snapshot.h"
#include "host/StateFiles.h"
#include "host/PluginHost.h"

namespace
{

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;
constexpr int kDefaultBlockSize = 512;
constexpr int kMaxBlockSize = 8192;
constexpr int kDemoSampleRate = 48000;
constexpr double kProgressMinSeconds = 30.; // shorter renders finish before a bar helps
const char* const kDemoInputPath = "zq-demo-input.wav";
const char* const kDemoOutputPath = "zq-demo-output.wav";

const char* const kUsage =
  "usage: zq-render [options] [IN OUT]\n"
  "Renders IN through one ZQuindrelle instance into OUT (.wav, .flac or .aiff), the way a host does.\n"
  "Without IN and OUT, and without a file to save or a listing, it renders its demo:\n"
  "zq-demo-input.wav and zq-demo-output.wav in the current folder.\n"
  "  --param NAME=VALUE  set a parameter: a plain value or a display text (\"Console Type=Tube\"); repeatable\n"
  "  --block N           block size, 1 to 8192 (default 512)\n"
  "  --compensate        drop the reported latency so the output lines up with the input\n"
  "  --state FILE        restore a state document (JSON text) before rendering\n"
  "  --preset FILE.fxp   load a preset file before rendering\n"
  "  --save-state FILE   write the state document after the --param settings\n"
  "  --save-preset FILE.fxp  write a preset file after the --param settings\n"
  "  --snapshot FILE.png draw the plug-in's window into a PNG file\n"
  "  --scale S           draw scale of the snapshot, 0.5 to 2 (default 1)\n"
  "  --list-params       print the parameters: index, name, range, default, unit, step, shape, display, flags\n"
  "  --info              print names, version, ids, channel configurations and editor size\n"
  "  --help              this text\n";

struct Options
{
  std::vector<std::string> params;
  std::vector<std::string> files;
  std::string statePath;
  std::string presetPath;
  std::string saveStatePath;
  std::string savePresetPath;
  std::string snapshotPath;
  double snapshotScale = 1.;
  int blockSize = kDefaultBlockSize;
  bool compensate = false;
  bool listParams = false;
  bool info = false;
  bool help = false;
};

/** Parses the arguments; a non-empty error means they were unusable. */
Options ParseOptions(int argc, const char* const* argv, std::string& error)
{
  Options options;
  for (int i = 1; i < argc && error.empty(); ++i)
  {
    const std::string arg = argv[i];
    const auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc)
      {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    // Options that take a file path.
    const std::pair<const char*, std::string Options::*> pathOptions[] = {
      {"--state", &Options::statePath},           {"--preset", &Options::presetPath},
      {"--save-state", &Options::saveStatePath},  {"--save-preset", &Options::savePresetPath},
      {"--snapshot", &Options::snapshotPath},
    };
    const auto pathOption = std::find_if(std::begin(pathOptions), std::end(pathOptions),
                                         [&arg](const auto& option) { return arg == option.first; });
    if (pathOption != std::end(pathOptions))
    {
      if (const auto v = value(pathOption->first))
        options.*(pathOption->second) = *v;
    }
    else if (arg == "--param")
    {
      if (const auto v = value("--param"))
        options.params.push_back(*v);
    }
    else if (arg == "--block")
    {
      if (const auto v = value("--block"))
      {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(v->c_str(), &end, 10);
        if (errno || end == v->c_str() || *end || n < 1 || n > kMaxBlockSize)
          error = "--block takes a whole number from 1 to " + std::to_string(kMaxBlockSize) + ", not '" + *v + "'";
        else
          options.blockSize = static_cast<int>(n);
      }
    }
    else if (arg == "--scale")
    {
      if (const auto v = value("--scale"))
      {
        char* end = nullptr;
        options.snapshotScale = std::strtod(v->c_str(), &end);
        if (v->empty() || *end || !std::isfinite(options.snapshotScale))
          error = "--scale takes a number, not '" + *v + "'";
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
    else if (arg.size() > 1 && arg[0] == '-')
      error = "unknown option '" + arg + "' (try --help)";
    else
      options.files.push_back(arg);
  }
  if (error.empty() && options.files.size() != 0 && options.files.size() != 2)
    error = "give both an input and an output file, or neither for the demo";
  return options;
}

/** Sets "NAME=VALUE" through the host's automation path; false with a reason when unusable. */
bool ApplyParam(ZorvekQuindrelle& plug, const std::string& setting, std::string& error)
{
  const size_t eq = setting.find('=');
  if (eq == std::string::npos)
  {
    error = "--param takes NAME=VALUE, not '" + setting + "'";
    return false;
  }
  const std::string name = setting.substr(0, eq);
  const std::string text = setting.substr(eq + 1);
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const iplug::IParam& param = *plug.GetParam(i);
    if (name != param.GetName())
      continue;
    double value = 0.;
    if (!param.MapDisplayText(text.c_str(), &value))
    {
      char* end = nullptr;
      value = std::strtod(text.c_str(), &end);
      if (text.empty() || *end || !std::isfinite(value) || value < param.GetMin() || value > param.GetMax())
      {
        error = "bad value '" + text + "' for \"" + name + "\": give ";
        for (int v = 0; v < param.NDisplayTexts(); ++v)
          error += std::string(param.GetDisplayText(v)) + ", ";
        char range[96];
        std::snprintf(range, sizeof(range), "a number from %g to %g", param.GetMin(), param.GetMax());
        error += range;
        return false;
      }
    }
    plug.HostSetParameter(i, param.ToNormalized(value));
    return true;
  }
  error = "unknown parameter \"" + name + "\" (see --list-params)";
  return false;
}

double PeakDbfs(const AudioBuffer& audio)
{
  double peak = 0.;
  for (const auto& channel : audio.channels)
    for (const double s : channel)
      peak = std::max(peak, std::fabs(s));
  return peak > 0. ? 20. * std::log10(peak) : -INFINITY;
}

std::string Db(double db)
{
  char buf[32];
  std::snprintf(buf, sizeof(buf), std::isfinite(db) ? "%.1f" : "-inf", db);
  return buf;
}

void DrawProgress(std::ostream& err, double fraction)
{
  constexpr int kWidth = 40;
  const int filled = static_cast<int>(fraction * kWidth);
  err << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kWidth - filled), ' ')
      << "] " << static_cast<int>(fraction * 100.) << "%" << std::flush;
}

/** State, preset and --param settings in that order, then the files to save and the snapshot. A state
    or preset that cannot be used is a warning: the values that stand are kept, as a host would. */
int ApplySettings(ZorvekQuindrelle& plug, const Options& options, std::ostream& out, std::ostream& err)
{
  std::string error;
  if (!options.statePath.empty() && !LoadStateFile(plug, options.statePath, error))
    err << "zq-render: warning: " << error << '\n';
  if (!options.presetPath.empty() && !LoadPresetFile(plug, options.presetPath, error))
    err << "zq-render: warning: " << error << '\n';
  for (const std::string& setting : options.params)
  {
    if (!ApplyParam(plug, setting, error))
    {
      err << "zq-render: " << error << '\n';
      return kExitBadArguments;
    }
  }
  plug.HostIdle(); // values moved by the settings reach the window, as between a host's calls
  const struct
  {
    const std::string& path;
    bool (*save)(const ZorvekQuindrelle&, const std::string&, std::string&);
  } saves[] = {{options.saveStatePath, SaveStateFile}, {options.savePresetPath, SavePresetFile}};
  for (const auto& item : saves)
  {
    if (item.path.empty())
      continue;
    if (!item.save(plug, item.path, error))
    {
      err << "zq-render: " << error << '\n';
      return kExitFailed;
    }
    out << "wrote " << item.path << '\n';
  }
  if (!options.snapshotPath.empty())
  {
    if (!RenderSnapshot(plug, options.snapshotPath, options.snapshotScale, error))
    {
      err << "zq-render: " << error << '\n';
      return kExitFailed;
    }
    out << "wrote " << options.snapshotPath << '\n';
  }
  return 0;
}

} // namespace

int RunZqRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
  std::string error;
  const Options options = ParseOptions(argc, argv, error);
  if (!error.empty())
  {
    err << "zq-render: " << error << '\n';
    return kExitBadArguments;
  }
  if (options.help)
  {
    out << kUsage;
    return 0;
  }

  PluginHost host;
  ZorvekQuindrelle& plug = host.Plug();
  if (options.info)
    PrintInfo(plug, out);
  if (options.listParams)
    PrintParams(plug, out);
  const bool onlyFiles = options.info || options.listParams || !options.snapshotPath.empty() ||
                         !options.saveStatePath.empty() || !options.savePresetPath.empty();
  if (onlyFiles && options.files.empty())
  {
    host.Prepare(kDemoSampleRate, options.blockSize, 2);
    return ApplySettings(plug, options, out, err);
  }

  const bool demo = options.files.empty();
  const std::string inputPath = demo ? kDemoInputPath : options.files[0];
  const std::string outputPath = demo ? kDemoOutputPath : options.files[1];

  AudioBuffer input;
  if (demo)
  {
    input = MakeDemoSignal(kDemoSampleRate);
    if (!WriteAudioFile(inputPath, input, error))
    {
      err << "zq-render: " << error << '\n';
      return kExitFailed;
    }
  }
  else if (!ReadAudioFile(inputPath, input, error))
  {
    err << "zq-render: " << error << '\n';
    return kExitFailed;
  }
  if (input.NumChannels() < 1 || input.NumChannels() > 2)
  {
    err << "zq-render: '" << inputPath << "' has " << input.NumChannels()
        << " channels; ZQuindrelle takes mono or stereo\n";
    return kExitFailed;
  }

  host.Prepare(input.sampleRate, options.blockSize, input.NumChannels());
  if (const int status = ApplySettings(plug, options, out, err))
    return status;

  const int latency = plug.GetLatency();
  const bool showProgress = isatty(STDERR_FILENO) && input.NumFrames() > kProgressMinSeconds * input.sampleRate;
  AudioBuffer output = host.Render(input, options.compensate ? latency : 0,
                                   showProgress ? [&err](double f) { DrawProgress(err, f); } : std::function<void(double)>());
  if (showProgress)
    err << '\n';
  if (options.compensate)
    for (auto& channel : output.channels)
      channel.erase(channel.begin(), channel.begin() + latency);

  if (!WriteAudioFile(outputPath, output, error))
  {
    err << "zq-render: " << error << '\n';
    return kExitFailed;
  }
  if (demo)
    out << "demo: " << inputPath << " -> " << outputPath << '\n';
  out << input.sampleRate << " Hz, " << input.NumChannels() << (input.NumChannels() == 1 ? " channel" : " channels")
      << ", oversampling " << plug.GetOversampleRatio() << "x, latency " << latency << " samples"
      << (options.compensate ? " (compensated)" : "") << ", peak in " << Db(PeakDbfs(input)) << " dBFS, out "
      << Db(PeakDbfs(output)) << " dBFS\n";
  return 0;
}
