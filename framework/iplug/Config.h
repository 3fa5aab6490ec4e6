#pragma once

#include <algorithm>
#include <string>

namespace iplug
{

/** The build-time configuration record a plug-in hands to its framework base, fields in order. */
struct Config
{
  int nParams = 0;
  int nPresets = 0;
  const char* channelIOStr = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0;
  int uniqueID = 0;
  int mfrID = 0;
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0;
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  int plugMinWidth = 0;
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  bool plugHostResize = false;
  const char* bundleID = "";
};

/** What a format's entry point hands to the plug-in's constructor. */
struct InstanceInfo
{
  std::string mCocoaViewFactoryClassName;
};

/** Four-character code, first character in the high byte. */
constexpr int MakeFourCC(const char* code)
{
  return (static_cast<unsigned char>(code[0]) << 24) | (static_cast<unsigned char>(code[1]) << 16) |
         (static_cast<unsigned char>(code[2]) << 8) | static_cast<unsigned char>(code[3]);
}

/** A vendor version 0xMMMMmmpp as major * 10000 + minor * 100 + patch. */
constexpr int DecimalVersion(int version)
{
  return ((version >> 16) & 0xFFFF) * 10000 + ((version >> 8) & 0xFF) * 100 + (version & 0xFF);
}

/** A vendor version 0xMMMMmmpp as "major.minor.patch". */
inline std::string VersionString(int version)
{
  return std::to_string((version >> 16) & 0xFFFF) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF);
}

inline std::string FourCCToString(int code)
{
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i)
    text[static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned>(code) >> (24 - 8 * i)) & 0xFF);
  return text;
}

} // namespace iplug
