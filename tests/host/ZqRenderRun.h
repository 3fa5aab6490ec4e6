#pragma once

#include <sndfile.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs the built zq-render as a child process, the way a user or a batch script does, and makes the
// small sound files it reads.
namespace cli_test
{

struct RunResult
{
  int exitCode = -1; // -1 when a signal ended the program
  int signal = 0;
  std::string out;
  std::string err;
};

/** How a program is started, beyond its arguments. It never dumps core: a test's folder holds only
    what the program means to leave there. */
struct RunSetup
{
  std::string program = ZQ_RENDER;
  std::string stdinPath = "";               // empty: /dev/null
  int stdoutFd = -1;                        // the caller's descriptor for the program's standard output; -1: captured
  int stderrFd = -1;                        // the caller's descriptor for the program's standard error; -1: captured
  rlim_t addressSpaceBytes = RLIM_INFINITY; // the program's RLIMIT_AS
  rlim_t fileSizeBytes = RLIM_INFINITY;     // the program's RLIMIT_FSIZE: the largest file it may write
  std::vector<std::string> environment = {}; // "NAME=VALUE" over this process's own environment
};

/** Starts the program (zq-render unless `setup` says otherwise) with `args` in `dir`; gives its process
    id. */
int StartProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunSetup& setup = {});
/** Waits for a program that StartProgram started and collects what it printed. */
RunResult FinishProgram(int pid, const std::filesystem::path& dir);
/** StartProgram, then FinishProgram. */
RunResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args, const RunSetup& setup = {});

/** Writes a sound file of the libsndfile `format` from interleaved samples. */
void WriteSound(const std::filesystem::path& path, int format, int sampleRate, int nChannels,
                const std::vector<double>& interleaved);

/** `nFrames` of a stereo sine at `amplitude`, interleaved. */
std::vector<double> Sine(int nFrames, double amplitude, int nChannels = 2, double hz = 997., int sampleRate = 48000);

struct SoundInfo
{
  int format = 0;
  int sampleRate = 0;
  int nChannels = 0;
  std::vector<double> samples; // interleaved
};

/** Reads a sound file whole; fails the test when it cannot. */
SoundInfo ReadSound(const std::filesystem::path& path);

/** The names in a folder, sorted. */
std::vector<std::string> Listing(const std::filesystem::path& dir);

/** A fresh folder for one test, removed with the object. */
class TempDir
{
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
  std::filesystem::path mPath;
};

} // namespace cli_test
