#pragma once

namespace iplug
{

/** Where a parameter change comes from; the values are part of the framework's contract. */
enum class EParamSource
{
  kReset = 0,
  kHost = 1,
  kPresetRecall = 2,
  kUI = 3,
  kDelegate = 4,
  kRecompile = 5,
  kUnknown = 6,
  kNumParamSources
};

inline const char* ParamSourceText(EParamSource source)
{
  switch (source)
  {
    case EParamSource::kReset: return "Reset";
    case EParamSource::kHost: return "Host";
    case EParamSource::kPresetRecall: return "Preset";
    case EParamSource::kUI: return "UI";
    case EParamSource::kDelegate: return "Editor Delegate";
    case EParamSource::kRecompile: return "Recompile";
    case EParamSource::kUnknown:
    case EParamSource::kNumParamSources: break;
  }
  return "Unknown";
}

enum class ERoute
{
  kInput = 0,
  kOutput = 1
};

/** Hosts the framework tells apart by name. */
enum class EHost
{
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostLogic
};

constexpr int kNoParameter = -1;
constexpr int kNoTag = -1;

} // namespace iplug
