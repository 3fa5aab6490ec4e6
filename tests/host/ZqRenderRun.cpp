/*
 * Runs a program as a child with chosen streams, limits and environment, then waits for it and
 * reads back what it printed; it also writes and reads sound files through libsndfile, lists
 * folders and makes throwaway folders. StartProgram and FinishProgram meet only through `dir`: the
 * child's captured output and error go to files in a capture folder derived from it, so
 * FinishProgram must get the same `dir`. TempDir removes both its folder and that capture folder.
 */
#include "ZqRenderRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string_view>

#include <gtest/gtest.h>

namespace cli_test
{

namespace
{

std::string Slurp(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

namespace
{

/** The captured streams live beside `dir`, whose listing the tests look at. */
std::filesystem::path CaptureDir(const std::filesystem::path& dir)
{
  // concat extends the last name rather than adding a level, so "/tmp/zq-cli-ab12" gives the
  // sibling "/tmp/zq-cli-ab12.capture", and Listing(dir) never shows "out" or "err".
  return std::filesystem::path(dir).concat(".capture");
}

} // namespace

int StartProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunSetup& setup)
{
  const std::filesystem::path capture = CaptureDir(dir);
  std::filesystem::create_directories(capture);
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  const std::string inPath = setup.stdinPath.empty() ? "/dev/null" : setup.stdinPath;

  std::vector<std::string> argv = {setup.program};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers go into argv's strings, so argv must not change from here until execve.
  std::vector<char*> cargs;
  for (std::string& arg : argv)
    cargs.push_back(arg.data());
  cargs.push_back(nullptr);
  // Variables from setup come first; an inherited one is kept only when setup does not name it.
  // With HOME=/x given, the inherited "HOME=..." is dropped, while "HOMEDIR=..." stays because the
  // character after the name must be '='.
  std::vector<std::string> environment = setup.environment;
  for (char** variable = environ; *variable; ++variable)
  {
    const std::string_view name(*variable, std::strcspn(*variable, "="));
    if (std::none_of(setup.environment.begin(), setup.environment.end(), [&name](const std::string& given) {
          return given.size() > name.size() && given.compare(0, name.size(), name) == 0 && given[name.size()] == '=';
        }))
      environment.emplace_back(*variable);
  }
  std::vector<char*> cenvironment;
  for (std::string& variable : environment)
    cenvironment.push_back(variable.data());
  cenvironment.push_back(nullptr);

  // Between fork and exec the child makes only async-signal-safe calls on what is prepared above.
  const pid_t pid = fork();
  if (pid == 0)
  {
    const int in = open(inPath.c_str(), O_RDONLY);
    // A descriptor given by the caller is duplicated onto the stream as it is; the caller closes
    // its own copy after the start.
    const int out = setup.stdoutFd >= 0 ? setup.stdoutFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = setup.stderrFd >= 0 ? setup.stderrFd : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A zero core limit keeps signals such as SIGQUIT from leaving a core file in the folder the
    // tests list.
    const rlimit noCore{0, 0};
    const rlimit addressSpace{setup.addressSpaceBytes, setup.addressSpaceBytes};
    const rlimit fileSize{setup.fileSizeBytes, setup.fileSizeBytes};
    // Limits left at RLIM_INFINITY are not set, so the child keeps whatever it inherits, including
    // a limit the caller lowered around this call. Any failed step ends the child with 127.
    if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0 ||
        (setup.addressSpaceBytes != RLIM_INFINITY && setrlimit(RLIMIT_AS, &addressSpace) != 0) ||
        (setup.fileSizeBytes != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &fileSize) != 0))
      _exit(127);
    execve(cargs[0], cargs.data(), cenvironment.data());
    _exit(127);
  }
  if (pid < 0)
    ADD_FAILURE() << "cannot start " << setup.program;
  return pid;
}

RunResult FinishProgram(int pid, const std::filesystem::path& dir)
{
  RunResult result;
  int status = 0;
  // When there is no child or the wait fails, the result keeps exitCode -1, signal 0 and empty
  // text.
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return result;
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  // A stream the caller redirected has no capture file; reading a missing file gives an empty
  // string.
  result.out = Slurp(CaptureDir(dir) / "out");
  result.err = Slurp(CaptureDir(dir) / "err");
  return result;
}

RunResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunSetup& setup)
{
  return FinishProgram(StartProgram(dir, args, setup), dir);
}

void WriteSound(const std::filesystem::path& path, int format, int sampleRate, int nChannels,
                const std::vector<double>& interleaved)
{
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = nChannels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  // The frame count is rounded down: 16 * 1024 samples over 1024 channels make 16 frames.
  sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / nChannels));
  sf_close(file);
}

std::vector<double> Sine(int nFrames, double amplitude, int nChannels, double hz, int sampleRate)
{
  std::vector<double> samples(static_cast<size_t>(nFrames * nChannels));
  for (int i = 0; i < nFrames; ++i)
    for (int c = 0; c < nChannels; ++c)
      samples[static_cast<size_t>(i * nChannels + c)] =
        amplitude * std::sin(2. * std::numbers::pi * hz * i / sampleRate + c);
  return samples;
}

SoundInfo ReadSound(const std::filesystem::path& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  SoundInfo sound;
  if (!file)
  {
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return sound;
  }
  sound.format = info.format;
  sound.sampleRate = info.samplerate;
  sound.nChannels = info.channels;
  sound.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_double(file, sound.samples.data(), info.frames);
  sf_close(file);
  return sound;
}

std::vector<std::string> Listing(const std::filesystem::path& dir)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // The iteration order is unspecified; sorting lets tests compare a listing with a fixed vector.
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "zq-cli-XXXXXX").string();
  // mkdtemp fills in the X's in place and creates the folder.
  mPath = mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
  std::filesystem::remove_all(std::filesystem::path(mPath).concat(".capture"), ignored);
}

} // namespace cli_test
