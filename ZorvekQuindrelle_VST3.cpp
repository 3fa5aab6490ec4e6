// The VST3 deliverable's exported factory; the module entry points come with the SDK.
#include "ZorvekQuindrelle.h"

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
  return iplug::IPlugVST3::MakeFactory(ZorvekQuindrelle::MakeConfig(), ZorvekQuindrelle::MakeBundleNames(),
                                       []() -> iplug::IPlugVST3* { return MakePlug(nullptr); });
}
