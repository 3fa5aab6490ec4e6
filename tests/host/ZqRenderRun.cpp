#include "ZqRenderRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include <gtest/gtest.h>

extern char** environ;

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
  return std::filesystem::path(dir).concat(".capture");
}

} // namespace

int StartProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& stdinPath)
{
  const std::filesystem::path capture = CaptureDir(dir);
  std::filesystem::create_directories(capture);
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";

  std::vector<std::string> argv = {ZQ_RENDER};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& arg : argv)
    cargs.push_back(arg.data());
  cargs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ) != 0)
  {
    ADD_FAILURE() << "cannot start " << ZQ_RENDER;
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

RunResult FinishProgram(int pid, const std::filesystem::path& dir)
{
  RunResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return result;
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  result.out = Slurp(CaptureDir(dir) / "out");
  result.err = Slurp(CaptureDir(dir) / "err");
  return result;
}

RunResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& stdinPath)
{
  return FinishProgram(StartProgram(dir, args, stdinPath), dir);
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
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "zq-cli-XXXXXX").string();
  mPath = mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
  std::filesystem::remove_all(std::filesystem::path(mPath).concat(".capture"), ignored);
}

} // namespace cli_test
