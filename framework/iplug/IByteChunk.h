#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace iplug
{

/** A growable block of bytes holding state; numbers are stored little-endian. */
class IByteChunk
{
public:
  /** Appends a value; returns the new size. */
  template <typename T>
  int Put(const T* pValue)
  {
    static_assert(std::is_arithmetic_v<T>, "only numbers are stored directly");
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, pValue, sizeof(T));
    ToLittleEndian(bytes, sizeof(T));
    return PutBytes(bytes, sizeof(T));
  }

  /** Reads a value at startPos; returns the position after it, or -1 when it does not fit. */
  template <typename T>
  int Get(T* pValue, int startPos) const
  {
    static_assert(std::is_arithmetic_v<T>, "only numbers are stored directly");
    unsigned char bytes[sizeof(T)];
    const int endPos = GetBytes(bytes, sizeof(T), startPos);
    if (endPos < 0)
      return -1;
    ToLittleEndian(bytes, sizeof(T));
    std::memcpy(pValue, bytes, sizeof(T));
    return endPos;
  }

  /** Appends an int32 byte length followed by the bytes, without a terminating NUL. */
  int PutStr(const char* str);
  /** Reads what PutStr wrote; returns the position after it, or -1 when it does not fit. */
  int GetStr(std::string& str, int startPos) const;

  int PutBytes(const void* pBytes, int size);
  int GetBytes(void* pBytes, int size, int startPos) const;
  int PutChunk(const IByteChunk& other) { return PutBytes(other.GetData(), other.Size()); }

  void Clear() { mBytes.clear(); }
  int Size() const { return static_cast<int>(mBytes.size()); }
  void Resize(int newSize) { mBytes.resize(static_cast<size_t>(newSize > 0 ? newSize : 0)); }
  const uint8_t* GetData() const { return mBytes.data(); }
  uint8_t* GetData() { return mBytes.data(); }

  bool operator==(const IByteChunk& other) const { return mBytes == other.mBytes; }

private:
  static void ToLittleEndian(unsigned char* bytes, size_t size);

  std::vector<uint8_t> mBytes;
};

} // namespace iplug
