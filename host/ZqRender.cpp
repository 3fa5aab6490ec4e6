#include "host/ZqRender.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/AudioFileReader.h"
#include "host/AudioFileWriter.h"
#include "host/DemoSignal.h"
#include "host/ParamSetting.h"
#include "host/PendingFile.h"
#include "host/PluginHost.h"
#include "host/PluginInfo.h"
#include "host/ProgressBar.h"
#include "host/RenderOptions.h"
#include "host/SignalBlock.h"
#include "host/Snapshot.h"
#include "host/StateFiles.h"
#include "host/StreamRender.h"

namespace
{

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;
constexpr int kDemoSampleRate = 48000;
const char* const kDemoInputPath = "zq-demo-input.wav";
const char* const kDemoOutputPath = "zq-demo-output.wav";

const char* const kUsage =
  "usage: zq-render [options] [--] [IN OUT]\n"
  "Renders IN through one ZQuindrelle instance into OUT, the way a host does. IN is a sound file\n"
  "(WAV, AIFF, FLAC, Ogg... anything libsndfile reads) or - for standard input; OUT is a .wav, .flac\n"
  "or .aiff file, written under a temporary name beside it and renamed once complete. OUT keeps IN's\n"
  "samples (16-bit stays 16-bit, float stays float) unless --bits says otherwise; 16 bits and fewer get\n"
  "TPDF dither, and samples beyond full scale are counted. Without IN and OUT, and without a file to\n"
  "save or a listing, it renders its demo: zq-demo-input.wav and zq-demo-output.wav in the current folder.\n"
  "  --param NAME=VALUE  set a parameter: a plain value or a display text (\"Console Type=Tube\"); repeatable\n"
  "  --block N           block size, 1 to 8192 (default 512)\n"
  "  --compensate        drop the reported latency so the output lines up with the input\n"
  "  --bits B            OUT's samples: 16, 24, 32 (integer), float or double (default: as IN's)\n"
  "  --state FILE        restore a state document (JSON text) before rendering\n"
  "  --preset FILE.fxp   load a preset file before rendering\n"
  "  --save-state FILE   write the state document after the --param settings, once the render is done\n"
  "  --save-preset FILE.fxp  write a preset file likewise\n"
  "  --snapshot FILE.png draw the plug-in's window into a PNG file likewise\n"
  "  --scale S           draw scale of the snapshot, 0.5 to 2 (default 1); only with --snapshot\n"
  "                      (with IN and OUT the window is open during the render, so the snapshot shows the\n"
  "                      meter at the last levels)\n"
  "  --track-name NAME   the host's name for the track, which the window shows while the instance has none\n"
  "  --list-params       print the parameters: index, name, range, default, unit, step, shape, display, flags\n"
  "  --info              print names, version, ids, channel configurations and editor size\n"
  "  --version           print the version\n"
  "  --help              this text\n"
  "  --                  end of the options: what follows are file names\n"
  "Exit status: 0 done; 1 failed (a file that cannot be read, used or written; nothing is left behind);\n"
  "2 bad arguments (nothing is read). Once the files are complete, a summary that cannot be written to\n"
  "standard output is lost and the status stays 0.\n";

/** The files the command line asks to save beside the render. Each is written before the render under
    a temporary name, so that one that cannot be written stops everything early, and takes its name only
    once the render is done. */
class Saves
{
public:
  explicit Saves(const RenderOptions& options)
  : mItems{{{"state file", options.saveStatePath,
             [](ZorvekQuindrelle& plug, const std::string& path, double, std::string& error) {
               return SaveStateFile(plug, path, error);
             },
             {}},
            {"preset file", options.savePresetPath,
             [](ZorvekQuindrelle& plug, const std::string& path, double, std::string& error) {
               return SavePresetFile(plug, path, error);
             },
             {}},
            {"snapshot", options.snapshotPath, RenderSnapshot, {}}}}
  {
  }

  /** With `windowDuringRender` the snapshot is only opened here: the window stays open through the
      render and is drawn by FinishSnapshot. */
  bool Prepare(ZorvekQuindrelle& plug, double snapshotScale, bool windowDuringRender, std::string& error)
  {
    for (Item& item : mItems)
    {
      if (item.target.empty())
        continue;
      if (!item.file.Create(item.target, error))
        return false;
      const bool open = windowDuringRender && &item == &Snapshot();
      bool done = false;
      {
        // The state and preset writers replace the pending file through a temporary of their own,
        // which no signal handler knows: a signal waits until it has taken the pending file's place.
        const SignalBlock block;
        done = open ? OpenSnapshotWindow(plug, snapshotScale, error)
                    : item.write(plug, item.file.TempPath(), snapshotScale, error);
      }
      if (!done)
        return Failed(item, error);
      mSnapshotOpen = open;
    }
    return true;
  }

  /** Draws the snapshot whose window Prepare left open. */
  bool FinishSnapshot(ZorvekQuindrelle& plug, std::string& error)
  {
    if (!mSnapshotOpen || WriteSnapshot(plug, Snapshot().file.TempPath(), error))
      return true;
    return Failed(Snapshot(), error);
  }

  bool Any() const
  {
    return std::any_of(mItems.begin(), mItems.end(), [](const Item& item) { return !item.target.empty(); });
  }

  bool Commit(std::ostream& out, std::string& error)
  {
    for (Item& item : mItems)
    {
      if (item.target.empty())
        continue;
      if (!item.file.Commit(error))
        return false;
      out << "wrote " << item.target << '\n';
    }
    return true;
  }

private:
  struct Item
  {
    std::string what;
    std::string target;
    bool (*write)(ZorvekQuindrelle&, const std::string&, double, std::string&);
    PendingFile file;
  };

  Item& Snapshot() { return mItems.back(); }

  static bool Failed(const Item& item, std::string& error)
  {
    // A reason may name the temporary file, which the user never sees: what follows the name is kept.
    std::string reason = error;
    const size_t temp = error.find(item.file.TempPath());
    if (temp != std::string::npos)
    {
      const size_t colon = error.find(": ", temp + item.file.TempPath().size());
      reason = colon == std::string::npos ? "" : error.substr(colon + 2);
    }
    error = "cannot write " + item.what + " '" + item.target + "'" + (reason.empty() ? "" : ": " + reason);
    return false;
  }

  std::array<Item, 3> mItems; // the snapshot last
  bool mSnapshotOpen = false;
};

/** State, preset and --param settings in that order, then the idle tick that shows them in the window. */
bool ApplySettings(ZorvekQuindrelle& plug, const RenderOptions& options, const std::vector<ParamSetting>& params,
                   std::ostream& err, std::string& error)
{
  if (!options.statePath.empty() && !LoadStateFile(plug, options.statePath, error))
    return false;
  if (!options.presetPath.empty() && !LoadPresetFile(plug, options.presetPath, error))
    return false;
  for (const std::string& note : ParamSetting::ApplyAll(plug, params))
    err << "zq-render: note: " << note << '\n';
  plug.HostIdle(); // values moved by the settings reach the window, as between a host's calls
  return true;
}

bool WriteDemoInput(std::string& error)
{
  const AudioBuffer demo = MakeDemoSignal(kDemoSampleRate);
  AudioFileWriter writer;
  const double* channels[] = {demo.channels[0].data(), demo.channels[1].data()};
  return writer.Open(kDemoInputPath, {OutputFormat::Container::kWav, {true, 32}}, demo.sampleRate, demo.NumChannels(),
                     error) &&
         writer.Write(channels, demo.NumFrames(), error) && writer.Commit(error);
}

std::string Count(int64_t n, const char* what)
{
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

/** The render's figures on `out`; on `err`, a warning when the output clipped. */
void PrintSummary(const AudioFileReader& reader, const AudioFileWriter& writer, const OutputFormat& format,
                  const ZorvekQuindrelle& plug, bool compensated, std::ostream& out, std::ostream& err)
{
  if (writer.ClippedSamples() > 0)
  {
    char worst[32];
    std::snprintf(worst, sizeof(worst), "%.2f", writer.WorstClipDb());
    err << "zq-render: warning: " << Count(writer.ClippedSamples(), "sample") << " clipped at full scale, by up to "
        << worst << " dB (" << format.Name() << " holds no more; lower the output gain or write --bits float)\n";
  }
  out << reader.SampleRate() << " Hz, " << Count(reader.NumChannels(), "channel") << ", "
      << Count(reader.FramesRead(), "frame") << ", oversampling " << plug.GetOversampleRatio() << "x, latency "
      << plug.GetLatency() << " samples" << (compensated ? " (compensated)" : "") << '\n';
  out << "in:  " << reader.FormatName() << ", peak " << reader.Levels().PeakText();
  if (reader.Levels().NonFinite() > 0)
    out << ", " << Count(reader.Levels().NonFinite(), "non-finite sample") << " (NaN or infinite)";
  out << '\n';
  out << "out: " << format.Name() << ", peak " << writer.Levels().PeakText();
  if (writer.ClippedSamples() > 0)
    out << ", " << Count(writer.ClippedSamples(), "clipped sample");
  if (writer.Levels().NonFinite() > 0)
    out << ", " << Count(writer.Levels().NonFinite(), "non-finite sample")
        << (format.encoding.isFloat ? " (NaN or infinite)" : " (written as 0 or full scale)");
  out << '\n';
}

int Fail(std::ostream& err, const std::string& error, int status = kExitFailed)
{
  err << "zq-render: " << error << '\n';
  return status;
}

/** Once nothing is pending any more, a reader of standard output or error that has gone makes the writes
    fail (EPIPE) instead of ending the run: the status stands. */
void Completed()
{
  std::signal(SIGPIPE, SIG_IGN);
}

/** The run; what it has to say on standard output goes to `out`, which the caller writes once nothing is
    pending. `wroteFiles` tells whether it wrote files, which stand even when that report is lost. */
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool& wroteFiles)
{
  std::string error;
  const RenderOptions options = RenderOptions::Parse(argc, argv, error);
  if (!error.empty())
    return Fail(err, error, kExitBadArguments);
  if (options.help)
  {
    out << kUsage;
    return 0;
  }
  if (options.version)
  {
    const iplug::Config config = ZorvekQuindrelle::MakeConfig();
    out << "zq-render (" << config.pluginName << ") " << iplug::VersionString(config.vendorVersion) << '\n';
    return 0;
  }
  PendingFile::RemoveOnSignals();

  PluginHost host;
  ZorvekQuindrelle& plug = host.Plug();
  plug.SetTrackName(options.trackName.c_str());
  std::vector<ParamSetting> params(options.params.size());
  for (size_t i = 0; i < params.size(); ++i)
    if (!ParamSetting::Resolve(plug, options.params[i], params[i], error))
      return Fail(err, error, kExitBadArguments);
  if ((!options.statePath.empty() && !CheckStateFile(plug, options.statePath, error)) ||
      (!options.presetPath.empty() && !CheckPresetFile(plug, options.presetPath, error)))
    return Fail(err, error);

  if (options.info)
    PrintInfo(plug, out);
  if (options.listParams)
    PrintParams(plug, out);
  Saves saves(options);
  if (options.OnlyFiles() && options.files.empty())
  {
    host.Prepare(kDemoSampleRate, options.blockSize, 2);
    if (!ApplySettings(plug, options, params, err, error) || !saves.Prepare(plug, options.snapshotScale, false, error) ||
        !saves.Commit(out, error))
      return Fail(err, error);
    Completed();
    wroteFiles = saves.Any();
    return 0;
  }

  const bool demo = options.files.empty();
  const std::string inputPath = demo ? kDemoInputPath : options.files[0];
  const std::string outputPath = demo ? kDemoOutputPath : options.files[1];
  if (demo && !WriteDemoInput(error))
    return Fail(err, error);

  AudioFileReader reader;
  if (!reader.Open(inputPath, error))
    return Fail(err, error);
  const int nChannels = reader.NumChannels();
  if (nChannels > 2)
    return Fail(err, "'" + inputPath + "' has " + std::to_string(nChannels) +
                       " channels; ZQuindrelle takes mono or stereo");
  std::string formatNote;
  const OutputFormat format = options.bits ? OutputFormat{options.outputContainer, *options.bits}
                                           : OutputFormat::Keeping(options.outputContainer, reader.Encoding(), formatNote);

  host.Prepare(reader.SampleRate(), options.blockSize, nChannels);
  if (!ApplySettings(plug, options, params, err, error) || !saves.Prepare(plug, options.snapshotScale, true, error))
    return Fail(err, error);

  AudioFileWriter writer;
  if (!writer.Open(outputPath, format, reader.SampleRate(), nChannels, error))
    return Fail(err, error);
  if (!formatNote.empty())
    err << "zq-render: note: " << formatNote << '\n';

  StreamRender render(host, options.blockSize, nChannels);
  {
    ProgressBar progress(err, isatty(STDERR_FILENO), reader.AnnouncedFrames(), reader.SampleRate());
    if (!render.Run(reader, writer, options.compensate ? plug.GetLatency() : 0, progress, error))
      return Fail(err, error);
  }
  host.SetTransportRunning(false);
  const std::string shortfall = reader.ShortfallWarning();
  if (!shortfall.empty())
    err << "zq-render: warning: " << shortfall << '\n';
  if (!saves.FinishSnapshot(plug, error) || !writer.Commit(error) || !saves.Commit(out, error))
    return Fail(err, error);
  Completed();
  wroteFiles = true;

  if (demo)
    out << "demo: " << inputPath << " -> " << outputPath << '\n';
  PrintSummary(reader, writer, format, plug, options.compensate, out, err);
  return 0;
}

} // namespace

int RunZqRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
  // Standard output is written once nothing is pending any more: its reader can then no longer end the
  // run by SIGPIPE with files half done.
  std::ostringstream report;
  bool wroteFiles = false;
  const int status = Run(argc, argv, report, err, wroteFiles);
  Completed();
  errno = 0;
  out << report.str() << std::flush;
  if (out || status != 0)
    return status;
  const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
  // A listing is the run's only product; files written are complete, with or without their summary.
  if (!wroteFiles)
    return Fail(err, "cannot write standard output: " + reason);
  err << "zq-render: note: the files are complete, but their summary is lost: standard output cannot be written ("
      << reason << ")\n";
  return 0;
}
