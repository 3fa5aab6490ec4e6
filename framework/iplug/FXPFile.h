#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iplug
{

/** A VST 2 program file ("fxp") in its plain-parameter variant ("CcnK" / "FxCk"): a 56-byte header
    with the program name, then one normalized value per parameter. Every field is big-endian. */
class FXPFile
{
public:
  static constexpr int kHeaderSize = 56;
  static constexpr int kNameSize = 28;

  int mFxID = 0;
  int mFxVersion = 0;
  std::string mName;
  std::vector<float> mValues; // normalized, in parameter index order

  /** The whole file: header, then the values. */
  std::vector<uint8_t> ToBytes() const;

  /** Accepts a complete header with the chunk magic "CcnK", format version 1, the given plug-in id and
      the fx magic "FxCk"; anything else leaves this object as it was and gives false, with the reason
      in a user's words. The file's fx version and parameter count are not compared: the values are
      those that lie wholly inside the file, at most maxValues of them. */
  bool FromBytes(const uint8_t* pData, size_t size, int fxID, int maxValues, std::string& reason);

  /** Writes ToBytes() under a temporary name beside the file, then renames it, so that a failed write
      keeps the file that was there; false with the reason. */
  bool WriteToFile(const char* path, std::string& error) const;
  /** Reads the file as FromBytes does, never more than a program of maxValues can use, so that a file
      of any kind or size is read in bounded memory; false with the reason, also for a file that cannot
      be opened. */
  bool ReadFromFile(const char* path, int fxID, int maxValues, std::string& reason);
};

} // namespace iplug
