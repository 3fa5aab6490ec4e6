#include "iplug/FXPFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

#include "iplug/Config.h"

namespace iplug
{

namespace
{

constexpr int kFormatVersion = 1;
constexpr size_t kChunkMagicOffset = 0;
constexpr size_t kByteSizeOffset = 4;
constexpr size_t kFxMagicOffset = 8;
constexpr size_t kVersionOffset = 12;
constexpr size_t kFxIDOffset = 16;
constexpr size_t kFxVersionOffset = 20;
constexpr size_t kNumParamsOffset = 24;
constexpr size_t kNameOffset = 28;

void PutBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t GetBE32(const uint8_t* pData, size_t offset)
{
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | pData[offset + i];
  return value;
}

/** Longest prefix of at most maxBytes that does not end inside a UTF-8 character. */
size_t Utf8Prefix(const std::string& text, size_t maxBytes)
{
  if (text.size() <= maxBytes)
    return text.size();
  size_t length = maxBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

} // namespace

std::vector<uint8_t> FXPFile::ToBytes() const
{
  std::vector<uint8_t> bytes(kHeaderSize + 4 * mValues.size(), 0);
  PutBE32(bytes, kChunkMagicOffset, static_cast<uint32_t>(MakeFourCC("CcnK")));
  PutBE32(bytes, kByteSizeOffset, 0);
  PutBE32(bytes, kFxMagicOffset, static_cast<uint32_t>(MakeFourCC("FxCk")));
  PutBE32(bytes, kVersionOffset, kFormatVersion);
  PutBE32(bytes, kFxIDOffset, static_cast<uint32_t>(mFxID));
  PutBE32(bytes, kFxVersionOffset, static_cast<uint32_t>(mFxVersion));
  PutBE32(bytes, kNumParamsOffset, static_cast<uint32_t>(mValues.size()));
  // Readers take the name as a C string, so one NUL always remains.
  std::memcpy(bytes.data() + kNameOffset, mName.data(), Utf8Prefix(mName, kNameSize - 1));
  for (size_t i = 0; i < mValues.size(); ++i)
    PutBE32(bytes, kHeaderSize + 4 * i, std::bit_cast<uint32_t>(mValues[i]));
  return bytes;
}

bool FXPFile::FromBytes(const uint8_t* pData, size_t size, int fxID, int maxValues)
{
  if (!pData || size < static_cast<size_t>(kHeaderSize))
    return false;
  if (GetBE32(pData, kChunkMagicOffset) != static_cast<uint32_t>(MakeFourCC("CcnK")) ||
      GetBE32(pData, kVersionOffset) != kFormatVersion || GetBE32(pData, kFxIDOffset) != static_cast<uint32_t>(fxID) ||
      GetBE32(pData, kFxMagicOffset) != static_cast<uint32_t>(MakeFourCC("FxCk")))
    return false;

  mFxID = fxID;
  mFxVersion = static_cast<int>(GetBE32(pData, kFxVersionOffset));
  const char* pName = reinterpret_cast<const char*>(pData + kNameOffset);
  mName.assign(pName, static_cast<size_t>(std::find(pName, pName + kNameSize, '\0') - pName));
  const size_t nValues = std::min((size - kHeaderSize) / 4, static_cast<size_t>(std::max(maxValues, 0)));
  mValues.resize(nValues);
  for (size_t i = 0; i < nValues; ++i)
    mValues[i] = std::bit_cast<float>(GetBE32(pData, kHeaderSize + 4 * i));
  return true;
}

bool FXPFile::WriteToFile(const char* path) const
{
  if (!path || !*path)
    return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file)
    return false;
  const std::vector<uint8_t> bytes = ToBytes();
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

bool FXPFile::ReadFromFile(const char* path, int fxID, int maxValues)
{
  if (!path || !*path)
    return false;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  // Nothing past the last value is used, so a huge file is never read whole.
  std::vector<uint8_t> bytes(kHeaderSize + 4 * static_cast<size_t>(std::max(maxValues, 0)));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return FromBytes(bytes.data(), static_cast<size_t>(file.gcount()), fxID, maxValues);
}

} // namespace iplug
