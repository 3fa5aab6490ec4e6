// Fuzzes the preset-file reader: the bytes are parsed directly, checked as a file without loading it,
// and loaded through the framework's LoadPresetFromFXP. The check must answer as the load does and
// change nothing; the load takes a file whole or not at all, and a file it does not take must leave the
// instance's state untouched.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZorvekQuindrelle.h"
#include "iplug/FXPFile.h"

namespace
{

std::string Save(const ZorvekQuindrelle& plug)
{
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  return {reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ZorvekQuindrelle plug(iplug::InstanceInfo{});
  iplug::FXPFile file;
  std::string reason;
  const bool parsed = file.FromBytes(data, size, plug.GetUniqueID(), plug.NParams(), reason);
  if (parsed && file.mValues.size() > static_cast<size_t>(plug.NParams()))
    std::abort();

  // An anonymous in-memory file keeps the disk out of the loop.
  const int fd = memfd_create("zq_fuzz_preset", 0);
  if (fd < 0)
    std::abort();
  for (size_t written = 0; written < size;)
  {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0)
      std::abort();
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const std::string before = Save(plug);
  const std::string dryRun = plug.PresetFXPProblem(path.c_str());
  if (Save(plug) != before)
    std::abort();
  std::string problem;
  const bool loaded = plug.LoadPresetFromFXP(path.c_str(), &problem);
  close(fd);
  const bool whole = parsed && dryRun.empty();
  if (loaded != whole || problem != dryRun || (!parsed && problem != reason) || (!loaded && Save(plug) != before))
    std::abort();
  return 0;
}
