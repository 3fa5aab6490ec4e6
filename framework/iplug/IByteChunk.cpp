/*
 * Serialises state into a flat byte vector. Numbers are byte-swapped to little-endian only on
 * big-endian machines, and strings are an int32 length followed by the raw bytes. Every reader
 * takes a start position and returns the position after what it read, or -1 when the read would
 * run past the end.
 */
#include "iplug/IByteChunk.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace iplug
{

void IByteChunk::ToLittleEndian(unsigned char* bytes, size_t size)
{
  if constexpr (std::endian::native == std::endian::big)
    std::reverse(bytes, bytes + size);
}

int IByteChunk::PutBytes(const void* pBytes, int size)
{
  if (size > 0)
  {
    const auto* begin = static_cast<const uint8_t*>(pBytes);
    mBytes.insert(mBytes.end(), begin, begin + size);
  }
  return Size();
}

int IByteChunk::GetBytes(void* pBytes, int size, int startPos) const
{
  // The check is written as size > Size() - startPos so that startPos + size cannot overflow int.
  // For example, with Size 10, start 8 and size 4, the read fails.
  if (startPos < 0 || size < 0 || size > Size() - startPos)
    return -1;
  std::memcpy(pBytes, mBytes.data() + startPos, static_cast<size_t>(size));
  return startPos + size;
}

int IByteChunk::PutStr(const char* str)
{
  const size_t length = std::strlen(str);
  const int32_t size = static_cast<int32_t>(std::min<size_t>(length, std::numeric_limits<int32_t>::max()));
  Put(&size);
  return PutBytes(str, size);
}

int IByteChunk::GetStr(std::string& str, int startPos) const
{
  int32_t size = 0;
  const int pos = Get(&size, startPos);
  if (pos < 0 || size < 0 || size > Size() - pos)
    return -1;
  str.assign(reinterpret_cast<const char*>(mBytes.data() + pos), static_cast<size_t>(size));
  return pos + size;
}

} // namespace iplug
