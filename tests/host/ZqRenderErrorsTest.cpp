// What zq-render does with arguments, settings files and outputs it cannot use: the exit status, one
// line that names the problem, and no file left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ZqRenderRun.h"
#include "support/WaitUntil.h"

using namespace cli_test;

namespace
{

bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A little more address space than zq-render takes for a file it refuses. Sanitizer runtimes reserve
// terabytes of it up front: there the runs go without the limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZQ_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZQ_SANITIZED
#endif
#endif
#ifdef ZQ_SANITIZED
constexpr rlim_t kSmallAddressSpace = RLIM_INFINITY;
#else
constexpr rlim_t kSmallAddressSpace = 200u << 20;
#endif

} // namespace

TEST(ZqRenderErrors, BadArgumentsExitTwoBeforeAnyFileIsOpened)
{
  // The input does not exist: were it opened before the arguments are checked, the status would be 1.
  struct Case
  {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
    {{"--bogus", "in.wav", "out.wav"}, "--bogus"},
    {{"--block", "0", "in.wav", "out.wav"}, "--block"},
    {{"--block", "8193", "in.wav", "out.wav"}, "--block"},
    {{"--scale", "3", "--snapshot", "w.png"}, "--scale"},
    {{"--scale", "1.5"}, "with --snapshot"},
    {{"--scale", "1.5", "in.wav", "out.wav"}, "with --snapshot"},
    {{"--snapshot", "w.jpg"}, "'w.jpg'"},
    {{"--snapshot", "png", "in.wav", "out.wav"}, "'png'"},
    {{"--bits", "20", "in.wav", "out.wav"}, "--bits"},
    {{"--bits", "float", "in.wav", "out.flac"}, "FLAC"},
    {{"in.wav", "out.mp3"}, "out.mp3"},
    {{"in.wav"}, "both"},
    {{"", "out.wav"}, "input file name is empty"},
    {{"in.wav", ""}, "output file name is empty"},
    {{"--save-state", "", "in.wav", "out.wav"}, "--save-state"},
    {{"--state", "", "in.wav", "out.wav"}, "--state"},
    {{"--save-preset", ""}, "--save-preset"},
    {{"--param", "Nope=1", "in.wav", "out.wav"}, "Nope"},
    {{"--param", "Age=999", "in.wav", "out.wav"}, "Age"},
    {{"--param", "Age", "in.wav", "out.wav"}, "NAME=VALUE"},
    {{"in.wav", "out.wav", "--param"}, "--param needs a value"},
  };
  for (const Case& c : cases)
  {
    TempDir dir;
    const RunResult result = RunProgram(dir.Path(), c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(Listing(dir.Path()).empty());
  }
}

TEST(ZqRenderErrors, UnusableStateOrPresetFileStopsBeforeAnythingIsWritten)
{
  TempDir files;
  const std::filesystem::path in = files / "in.wav";
  WriteSound(in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.25));
  ASSERT_EQ(RunProgram(files.Path(), {"--save-preset", "good.fxp", "--save-state", "good.json"}).exitCode, 0);
  WriteText(files / "junk.json", "gain = 3\n");
  // Every parameter of this document can be applied, but it lacks what the plug-in's reader needs.
  WriteText(files / "params-only.json", R"({"params":[{"name":"Age","value":3}]})");
  const std::string preset = ReadText(files / "good.fxp");
  WriteText(files / "cut.fxp", preset.substr(0, 127));
  std::string otherPlugin = preset;
  otherPlugin.replace(16, 4, "Abcd");
  WriteText(files / "other.fxp", otherPlugin);
  WriteText(files / "short.fxp", preset.substr(0, 124));
  const char* const beyondRange[] = {"1.5e+9999", "-123123e100000", "1e400", "-1e400", "[1e+9999]"};
  for (size_t i = 0; i < std::size(beyondRange); ++i)
    WriteText(files / ("beyond-" + std::to_string(i) + ".json"), beyondRange[i]);
  WriteText(files / "bomb.json", std::string(16 << 20, '[')); // read whole, refused at its ninth level
  std::string nanValue = preset;
  nanValue.replace(56, 4, std::string("\x7f\xc0\x00\x00", 4));
  WriteText(files / "nan.fxp", nanValue);
  std::filesystem::create_directory(files / "folder.json");

  struct Case
  {
    std::string option;
    std::string file;
    std::string says;
  };
  const Case cases[] = {
    {"--state", "missing.json", "no such file"},
    {"--state", "junk.json", "not JSON"},
    {"--state", "params-only.json", "groupNames"},
    {"--state", "folder.json", "folder"},
    {"--state", "beyond-0.json", "beyond the range of a double"},
    {"--state", "beyond-1.json", "beyond the range of a double"},
    {"--state", "beyond-2.json", "beyond the range of a double"},
    {"--state", "beyond-3.json", "beyond the range of a double"},
    {"--state", "beyond-4.json", "beyond the range of a double"},
    {"--state", "bomb.json", "deeper than 8 levels"},
    {"--state", "/dev/zero", "runs past 16 MB"},
    {"--preset", "cut.fxp", "cut short"},
    {"--preset", "short.fxp", "17 of the 18 parameter values"},
    {"--preset", "/dev/zero", "not a preset file"},
    {"--preset", "other.fxp", "another plug-in"},
    {"--preset", "nan.fxp", "Input Gain"},
    {"--preset", "junk.json", "not a preset file"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string path = (files / c.file).string();
    const RunResult result =
      RunProgram(dir.Path(), {c.option, path, "--save-state", "saved.json", in.string(), "out.wav"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(Contains(result.err, std::string(1, '\'') + path + '\'')) << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_TRUE(Listing(dir.Path()).empty());
  }

  TempDir dir;
  const RunResult good = RunProgram(dir.Path(), {"--state", (files / "good.json").string(), "--preset",
                                          (files / "good.fxp").string(), in.string(), "out.wav"});
  EXPECT_EQ(good.exitCode, 0) << good.err;
}

TEST(ZqRenderErrors, InputTheChainCannotTakeIsRefusedBeforeAnythingIsMadeForIt)
{
  TempDir files;
  WriteSound(files / "many.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1024, std::vector<double>(16 * 1024));
  WriteSound(files / "mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, Sine(480, 0.25, 1));
  std::string noRate = ReadText(files / "mono.wav");
  noRate.replace(24, 4, std::string(4, '\0')); // the format chunk's sample rate
  WriteText(files / "no-rate.wav", noRate);
  struct Case
  {
    std::string input;
    std::string says;
  };
  const Case cases[] = {
    {"many.wav", "has 1024 channels; ZQuindrelle takes mono or stereo"},
    {"no-rate.wav", "no usable sample rate"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.input);
    TempDir dir;
    // Buffers made for every channel before the check would need hundreds of megabytes.
    const RunResult result = RunProgram(dir.Path(), {"--save-state", "saved.json", (files / c.input).string(), "out.wav"},
                                        {.addressSpaceBytes = kSmallAddressSpace});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_TRUE(Listing(dir.Path()).empty());
  }
}

TEST(ZqRenderErrors, OutputThatCannotBeWrittenLeavesNoFile)
{
  TempDir files;
  WriteSound(files / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, Sine(480, 0.25, 1));
  WriteSound(files / "fast.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 768000, 1, Sine(4800, 0.25, 1, 997., 768000));
  WriteSound(files / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(48000, 0.25));
  struct Case
  {
    std::string input;
    std::string output;
    std::string says;
    rlim_t fileSizeBytes = RLIM_INFINITY;
  };
  const Case cases[] = {
    {"fast.wav", "out.flac", "768000 Hz"},    // FLAC holds no such rate
    {"in.wav", "no-folder/out.wav", "no folder"},
    {"in.wav", "taken.wav", "folder"},        // a folder has the output's name
    // Beyond the limit the kernel sends SIGXFSZ, whose default would end the run with both files pending.
    {"long.wav", "out.wav", "'out.wav': File too large", 64 << 10},
    {"long.wav", "out.wav", "'saved.json': File too large", 512}, // the state file's write fails first
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.output);
    TempDir dir;
    std::filesystem::create_directory(dir / "taken.wav");
    const RunResult result = RunProgram(dir.Path(), {"--save-state", "saved.json", (files / c.input).string(), c.output},
                                        {.fileSizeBytes = c.fileSizeBytes});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"taken.wav"});
  }
}

TEST(ZqRenderErrors, SavesLeaveWhatIsNoFileAloneAndSayWhyTheyFail)
{
  // The state goes under a temporary name that its own writer replaces through another, longer one.
  const std::string longName(241, 's');
  struct Case
  {
    const char* what;
    std::string target;
    rlim_t fileSizeBytes;
    int exitCode;
    std::string says;
  };
  const Case cases[] = {
    {"a named pipe", "pipe.json", RLIM_INFINITY, 1, "cannot write 'pipe.json': it is a named pipe"},
    {"a long name", longName, RLIM_INFINITY, 0, "wrote " + longName},
    {"a file size limit below the state's size", "s.json", 600, 1, "cannot write state file 's.json': File too large"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    // The limit and the ignored signal that lets a write fail instead of ending the program pass to it.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{c.fileSizeBytes, limit.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int pid = StartProgram(dir.Path(), {"--save-state", c.target});
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    const RunResult result = FinishProgram(pid, dir.Path());

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_TRUE(Contains(result.out + result.err, c.says)) << result.out << result.err;
    struct stat pipe{};
    EXPECT_EQ(lstat((dir / "pipe.json").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    for (const std::string& name : Listing(dir.Path()))
      EXPECT_NE(name.front(), '.') << "a temporary file is left";
  }
}

TEST(ZqRenderErrors, StoppedWhileWritingLeavesThePreviousOutputAndNothingElse)
{
  // The input comes through a pipe that delivers its header and a little audio, then stays open, so
  // the program is reliably in the middle of its render when the signal comes.
  TempDir source;
  WriteSound(source / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(480000, 0.25));
  const std::string head = ReadText(source / "long.wav").substr(0, 40000); // the header and 0.2 s, within a pipe's buffer

  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGXCPU, SIGRTMIN + 1})
  {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    WriteText(dir / "out.wav", "the previous render");
    WriteText(dir / "out.wav.partial", "a file of the user's");
    const std::string fifo = (source / "pipe").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing so that neither this open nor the program's waits for the other.
    const int writeEnd = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writeEnd, 0);
    ASSERT_EQ(write(writeEnd, head.data(), head.size()), static_cast<ssize_t>(head.size()));

    const int pid = StartProgram(dir.Path(), {"-", "out.wav"}, {.stdinPath = fifo});
    test_support::WaitUntil([&dir] { return Listing(dir.Path()).size() >= 3; });
    ASSERT_EQ(Listing(dir.Path()).size(), 3u) << "no temporary output appeared";
    kill(pid, signal);
    const RunResult result = FinishProgram(pid, dir.Path());
    close(writeEnd);

    EXPECT_EQ(result.signal, signal) << result.err;
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"out.wav", "out.wav.partial"}));
    EXPECT_EQ(ReadText(dir / "out.wav"), "the previous render");
    EXPECT_EQ(ReadText(dir / "out.wav.partial"), "a file of the user's");
  }
}

TEST(ZqRenderErrors, ClosedStandardErrorEndsTheRunAndLeavesNothingBehind)
{
  // Nobody reads the program's standard error any more (a pipe into a reader that has quit): its warning
  // about the short input raises SIGPIPE while the output and the state file are still pending.
  TempDir files;
  WriteSound(files / "whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.25));
  const std::string wav = ReadText(files / "whole.wav");
  WriteText(files / "cut.wav", wav.substr(0, wav.size() / 2));
  TempDir dir;
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  close(fds[0]);
  const int pid = StartProgram(dir.Path(), {"--save-state", "saved.json", (files / "cut.wav").string(), "out.wav"},
                               {.stderrFd = fds[1]});
  close(fds[1]);
  const RunResult result = FinishProgram(pid, dir.Path());
  EXPECT_EQ(result.signal, SIGPIPE) << "exit status " << result.exitCode;
  EXPECT_TRUE(Listing(dir.Path()).empty());
}

TEST(ZqRenderErrors, LostSummaryLeavesACompleteRenderDone)
{
  // Standard output (and error) go nowhere once the files are complete: a reader that has quit, or a full
  // device. The files stand and the status stays 0; a listing that is the run's only product fails.
  TempDir files;
  WriteSound(files / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.5));
  const std::string in = (files / "in.wav").string();
  // The clipping warning goes to standard error after the output is complete.
  const std::vector<std::string> render = {"--param",      "Link IO Gain=off", "--param", "Output Gain=12",
                                           "--save-state", "saved.json",       in,        "out.wav"};
  enum class Sink
  {
    kClosedPipe,
    kFull
  };
  struct Case
  {
    std::vector<std::string> args;
    Sink out;
    bool errToo; // standard error goes to the same place
    int exitCode;
    std::vector<std::string> listing;
    std::string says; // on standard error, when it is captured
  };
  const std::vector<std::string> rendered = {"out.wav", "saved.json"};
  const Case cases[] = {
    {render, Sink::kClosedPipe, false, 0, rendered, "summary is lost: standard output cannot be written (Broken pipe)"},
    {render, Sink::kClosedPipe, true, 0, rendered, ""},
    {render, Sink::kFull, false, 0, rendered, "(No space left on device)"},
    {render, Sink::kFull, true, 0, rendered, ""},
    {{"--list-params"}, Sink::kFull, false, 1, {}, "cannot write standard output: No space left on device"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.args)
                                    << (c.out == Sink::kFull ? " > /dev/full" : " | closed") << (c.errToo ? " 2>&1" : ""));
    TempDir dir;
    int fds[2] = {-1, -1};
    if (c.out == Sink::kClosedPipe)
    {
      ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
      close(fds[0]);
    }
    else
      fds[1] = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fds[1], 0);
    const int pid = StartProgram(dir.Path(), c.args, {.stdoutFd = fds[1], .stderrFd = c.errToo ? fds[1] : -1});
    close(fds[1]);
    const RunResult result = FinishProgram(pid, dir.Path());
    EXPECT_EQ(result.exitCode, c.exitCode) << "signal " << result.signal << ": " << result.err;
    EXPECT_EQ(Listing(dir.Path()), c.listing);
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
  }
}
