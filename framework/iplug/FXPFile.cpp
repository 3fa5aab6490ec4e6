/*
 * Reads and writes plain-parameter fxp programs. HeaderProblem checks the header field by field
 * and turns the first mismatch into a user-facing reason; FromBytes decodes the name and values
 * only after that check passes, and ToBytes lays out the same fields in reverse, all through the
 * big-endian helpers. WriteToFile and ReadFromFile wrap the two with ReplacingFile and a
 * length-bounded ReadFileHead.
 */
#include "iplug/FXPFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "iplug/Config.h"
#include "iplug/ReadFileHead.h"
#include "iplug/ReplacingFile.h"

namespace iplug
{

namespace
{

constexpr int kFormatVersion = 1;
// Byte offsets of the header fields; the name fills 28 bytes from offset 28, ending at kHeaderSize
// (56), where the values begin.
constexpr size_t kChunkMagicOffset = 0;
constexpr size_t kByteSizeOffset = 4;
constexpr size_t kFxMagicOffset = 8;
constexpr size_t kVersionOffset = 12;
constexpr size_t kFxIDOffset = 16;
constexpr size_t kFxVersionOffset = 20;
constexpr size_t kNumParamsOffset = 24;
constexpr size_t kNameOffset = 28;

// Most significant byte first; the caller keeps offset + 4 within the vector.
void PutBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t GetBE32(const uint8_t* pData, size_t offset)
{
  // Shifts in one byte per step, so bytes 00 00 01 02 give 258.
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
  // text[length] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut
  // would split a character, so it moves back. With maxBytes 27 and a two-byte character at 26-27,
  // the prefix becomes 26 bytes.
  size_t length = maxBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

/** Why the header is not one of a plain program of the plug-in fxID, or empty when it is. */
std::string HeaderProblem(const uint8_t* pData, size_t size, int fxID)
{
  if (!pData || size == 0)
    return "it is empty";
  // The magic is tested before the length, so a short file of another kind is reported as not a
  // preset rather than as cut short.
  if (size < 4 || GetBE32(pData, kChunkMagicOffset) != static_cast<uint32_t>(MakeFourCC("CcnK")))
    return "it is not a preset file (fxp)";
  // Past this point every header offset up to 56 can be read.
  if (size < static_cast<size_t>(FXPFile::kHeaderSize))
    return "it is cut short: " + std::to_string(size) + " bytes, fewer than the " +
           std::to_string(FXPFile::kHeaderSize) + " of its header";
  const uint32_t fxMagic = GetBE32(pData, kFxMagicOffset);
  if (fxMagic == static_cast<uint32_t>(MakeFourCC("FPCh")))
    return "it holds a chunk preset ('FPCh'), not parameter values ('FxCk')";
  if (fxMagic != static_cast<uint32_t>(MakeFourCC("FxCk")))
    return "it is not a preset of parameter values ('FxCk')";
  const uint32_t version = GetBE32(pData, kVersionOffset);
  if (version != kFormatVersion)
    return "its format version is " + std::to_string(version) + ", not " + std::to_string(kFormatVersion);
  const int fileID = static_cast<int>(GetBE32(pData, kFxIDOffset));
  if (fileID != fxID)
    return "it is a preset of another plug-in (id '" + FourCCToString(fileID) + "', not '" + FourCCToString(fxID) +
           "')";
  return "";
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

bool FXPFile::FromBytes(const uint8_t* pData, size_t size, int fxID, int maxValues, std::string& reason)
{
  reason = HeaderProblem(pData, size, fxID);
  if (!reason.empty())
    return false;

  mFxID = fxID;
  mFxVersion = static_cast<int>(GetBE32(pData, kFxVersionOffset));
  const char* pName = reinterpret_cast<const char*>(pData + kNameOffset);
  // The name ends at its first NUL, or after 28 bytes if there is none.
  mName.assign(pName, static_cast<size_t>(std::find(pName, pName + kNameSize, '\0') - pName));
  // Only whole four-byte values count, and a negative maxValues counts as 0: 65 bytes give (65 -
  // 56) / 4 = 2 values.
  const size_t nValues = std::min((size - kHeaderSize) / 4, static_cast<size_t>(std::max(maxValues, 0)));
  mValues.resize(nValues);
  for (size_t i = 0; i < nValues; ++i)
    mValues[i] = std::bit_cast<float>(GetBE32(pData, kHeaderSize + 4 * i));
  return true;
}

bool FXPFile::WriteToFile(const char* path, std::string& error) const
{
  const std::vector<uint8_t> bytes = ToBytes();
  // A null path is passed on as an empty one, which WriteWhole then reports.
  return ReplacingFile::WriteWhole(path ? path : "", bytes.data(), bytes.size(), error);
}

bool FXPFile::ReadFromFile(const char* path, int fxID, int maxValues, std::string& reason)
{
  std::string bytes;
  // An empty reason means the read succeeded; the bytes may be shorter than the limit.
  reason = ReadFileHead(path, kHeaderSize + 4 * static_cast<size_t>(std::max(maxValues, 0)), bytes);
  return reason.empty() &&
         FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fxID, maxValues, reason);
}

} // namespace iplug
