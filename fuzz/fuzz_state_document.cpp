// Fuzzes the state reader with arbitrary chunks. After every restore the instance's document must
// survive a second save and restore unchanged, the property plug-in validators check. The document's
// text must get one answer from the check, which changes nothing, and from the restore.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZorvekQuindrelle.h"

namespace
{

std::string Save(const ZorvekQuindrelle& plug)
{
  iplug::IByteChunk chunk;
  if (!plug.SerializeState(chunk))
    std::abort();
  std::string text;
  if (chunk.GetStr(text, 0) != chunk.Size())
    std::abort();
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The first byte picks the start position, so documents that do not start at 0 are read too.
  if (size == 0)
    return 0;
  const int startPos = data[0] % 8;
  iplug::IByteChunk chunk;
  chunk.PutBytes(data + 1, static_cast<int>(size - 1));

  ZorvekQuindrelle plug(iplug::InstanceInfo{});
  const int pos = plug.UnserializeState(chunk, startPos);
  if (pos != -1 && pos < startPos + 4)
    std::abort();

  const std::string saved = Save(plug);

  iplug::IByteChunk again;
  again.PutStr(saved.c_str());
  ZorvekQuindrelle other(iplug::InstanceInfo{});
  if (other.UnserializeState(again, 0) != again.Size() || Save(other) != saved)
    std::abort();

  std::string text;
  if (chunk.GetStr(text, startPos) < 0)
    return 0;
  const std::string dryRun = other.StateDocumentProblem(text);
  if (Save(other) != saved)
    std::abort();
  if (other.RestoreStateDocument(text) != dryRun)
    std::abort();
  return 0;
}
