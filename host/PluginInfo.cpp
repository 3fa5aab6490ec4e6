/*
 * Prints plug-in facts for the command line. PrintParams writes a tab-separated table with one row
 * per parameter. PrintInfo writes labelled lines of names, version, ids and editor size, then the
 * identity each plug-in format would register, built from the plug-in's config and bundle names.
 */
#include "host/PluginInfo.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "formats/FormatIdentity.h"

using namespace iplug;

namespace
{

std::string Number(double value, int precision)
{
  char buf[64];
  // Fixed-point at the parameter's own display precision, so 3.14159 at precision 2 prints "3.14".
  std::snprintf(buf, sizeof(buf), "%.*f", precision, value);
  return buf;
}

std::string Flags(const IParam& param)
{
  std::string flags;
  // Joins flags with commas and no leading comma, so meta and stepped give "meta,stepped".
  const auto add = [&flags](const char* flag) { flags += flags.empty() ? flag : std::string(",") + flag; };
  if (param.GetMeta())
    add("meta");
  if (param.GetStepped())
    add("stepped");
  if (!param.GetCanAutomate())
    add("not-automatable");
  // A dash keeps the column from being empty when a parameter has no flags.
  return flags.empty() ? "-" : flags;
}

const char* ShapeName(const IParam& param)
{
  // Any shape other than exponential is reported as linear.
  return param.Shape() == IParam::kShapeExp ? "exp" : "linear";
}

std::string Hex(uint32_t value)
{
  char buf[16];
  // Eight upper-case hex digits, zero-padded, so 0x1F gives "0000001F".
  std::snprintf(buf, sizeof(buf), "%08X", value);
  return buf;
}

} // namespace

void PrintParams(const ZorvekQuindrelle& plug, std::ostream& out)
{
  out << "idx\tname\tmin\tmax\tdefault\tunit\tstep\tshape\tdisplay\tflags\n";
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam& p = *plug.GetParam(i);
    const int precision = p.GetDisplayPrecision();
    out << i << '\t' << p.GetName() << '\t' << Number(p.GetMin(), precision) << '\t' << Number(p.GetMax(), precision)
        << '\t' << Number(p.GetDefault(), precision) << '\t' << (*p.GetLabel() ? p.GetLabel() : "-") << '\t'
        << Number(p.GetStep(), precision) << '\t' << ShapeName(p) << '\t' << '"' << p.GetDisplay(p.GetDefault()) << '"'
        << '\t' << Flags(p);
    // Parameters with display texts get an extra bracketed column beyond the header's ten, listing
    // every text.
    if (p.NDisplayTexts() > 0)
    {
      out << "\t[";
      for (int v = 0; v < p.NDisplayTexts(); ++v)
        out << (v ? ", " : "") << '"' << p.GetDisplayText(v) << '"';
      out << ']';
    }
    out << '\n';
  }
}

void PrintInfo(const ZorvekQuindrelle& plug, std::ostream& out)
{
  const Config config = ZorvekQuindrelle::MakeConfig();
  const BundleNames names = ZorvekQuindrelle::MakeBundleNames();
  // Names are collected in parameter order for the VST3 identity.
  std::vector<std::string> paramNames;
  for (int i = 0; i < plug.NParams(); ++i)
    paramNames.emplace_back(plug.GetParam(i)->GetName());

  out << "plug-in:        " << plug.GetPluginName() << " (product " << plug.GetProductName() << ") by "
      << plug.GetMfrName() << '\n';
  // Shows the version both as text and as the packed number from GetPluginVersion(false), in hex.
  out << "version:        " << plug.GetPluginVersionStr() << " (0x" << Hex(static_cast<uint32_t>(plug.GetPluginVersion(false)))
      << ")\n";
  out << "ids:            unique '" << FourCCToString(plug.GetUniqueID()) << "', maker '"
      << FourCCToString(plug.GetMfrID()) << "'\n";
  // The text in brackets is fixed and is not derived from the config string.
  out << "channels:       " << config.channelIOStr << " (mono to mono, stereo to stereo)\n";
  out << "parameters:     " << plug.NParams() << ", presets: " << plug.NPresets() << ", MIDI: none, state chunks: "
      << (plug.DoesStateChunks() ? "yes" : "no") << '\n';
  out << "editor:         " << plug.GetEditorWidth() << " x " << plug.GetEditorHeight() << ", limits "
      << plug.GetMinWidth() << " x " << plug.GetMinHeight() << " .. " << plug.GetMaxWidth() << " x "
      << plug.GetMaxHeight() << ", host resize " << (plug.GetHostResizeEnabled() ? "yes" : "no") << '\n';

  const AUIdentity au = MakeAUIdentity(config, names);
  out << "Audio Unit:     type '" << FourCCToString(au.componentType) << "', subtype '"
      << FourCCToString(au.componentSubType) << "', manufacturer '" << FourCCToString(au.componentManufacturer)
      << "', entry " << au.entryName << ", factory " << au.factoryName << ", view " << au.viewFactoryClass << " (\""
      << au.viewDescription << "\"), bundle " << au.bundleID << '\n';
  const VST3Identity vst3 = MakeVST3Identity(config, names, paramNames);
  // The first two class-id words print as hex and the last two as four-character codes.
  out << "VST3:           class {" << Hex(vst3.classId[0]) << ", " << Hex(vst3.classId[1]) << ", '"
      << FourCCToString(static_cast<int>(vst3.classId[2])) << "', '" << FourCCToString(static_cast<int>(vst3.classId[3]))
      << "'}, \"" << vst3.category << "\", sub-category \"" << vst3.subCategories << "\", version " << vst3.version
      << ", SDK \"" << vst3.sdkVersion << "\", " << vst3.parameters.size() << " parameters (\"Bypass\" first)\n";
  const VST2Identity vst2 = MakeVST2Identity(config);
  out << "VST2:           id '" << FourCCToString(vst2.uniqueID) << "', version " << vst2.version << ", "
      << vst2.numPrograms << " program, " << vst2.numParams << " parameters, " << vst2.numInputs << " in / "
      << vst2.numOutputs << " out, flags 0x" << std::hex << vst2.flags << std::dec << '\n';
  const AAXIdentity aax = MakeAAXIdentity(config, names);
  out << "AAX:            " << aax.effectId << ", product '" << FourCCToString(aax.productId) << "', stems";
  // Each stem prints as inputs-outputs, followed by its native and AudioSuite type codes.
  for (const AAXStem& stem : aax.stems)
    out << ' ' << stem.nIn << '-' << stem.nOut << " ('" << FourCCToString(stem.nativeTypeId) << "', '"
        << FourCCToString(stem.audioSuiteTypeId) << "')";
  out << ", state chunk '" << FourCCToString(aax.stateChunkId) << "'\n";
}
