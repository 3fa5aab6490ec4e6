#pragma once

#include <cstdint>

// Identity and build-time configuration of ZQuindrelle; every format derives its identity from these.
namespace config
{

constexpr const char* kPluginName = "ZQuindrelle";
constexpr const char* kProductName = "ZQuindrelle";
constexpr const char* kMfrName = "Zorvek";
constexpr int kVendorVersion = 0x00010004;
constexpr const char kUniqueId[5] = "Qx4m";
constexpr const char kMfrId[5] = "Zvrk";
constexpr const char* kChannelIO = "1-1 2-2";
constexpr int kNumPresets = 1;
constexpr int kPluginType = 0; // effect
constexpr int kEditorWidth = 800;
constexpr int kEditorHeight = 600;
constexpr int kMinEditorWidth = 400;
constexpr int kMaxEditorWidth = 1600;
constexpr int kMinEditorHeight = 300;
constexpr int kMaxEditorHeight = 1200;
constexpr int kEditorFps = 60;

// Names the formats build their identifiers from.
constexpr const char* kBundleName = "ZorvekQuindrelle";
constexpr const char* kBundleDomain = "com";
constexpr const char* kAUBundleId = "com.Zorvek.audiounit.ZorvekQuindrelle";

// The first two words of the VST3 class id; the last two are the maker and plug-in ids.
constexpr uint32_t kVST3ClassIdPrefix[2] = {0xF2AEE70D, 0x00DE4F4E};

// AAX native and AudioSuite type ids, one per channel configuration.
constexpr const char kAAXTypeIds[2][5] = {"IEF1", "IEF2"};
constexpr const char kAAXAudioSuiteTypeIds[2][5] = {"IEA1", "IEA2"};

} // namespace config
