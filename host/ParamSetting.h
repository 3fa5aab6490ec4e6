#pragma once

#include <string>
#include <vector>

class ZorvekQuindrelle;

/** One --param NAME=VALUE, resolved against the plug-in's parameters. */
struct ParamSetting
{
  std::string text; // as given on the command line
  int index = -1;
  double value = 0.; // plain value, in the parameter's unit

  /** Resolves "NAME=VALUE", VALUE read as the plug-in's window reads typed text (IParam::StringToValue)
      and within the parameter's range; false with a reason naming what would be accepted. */
  static bool Resolve(const ZorvekQuindrelle& plug, const std::string& text, ParamSetting& setting, std::string& error);

  /** Sets the values in order through the host's automation path. Gives a note for each value set
      earlier that a later setting moved ("Link IO Gain" moves the input and output gains together). */
  static std::vector<std::string> ApplyAll(ZorvekQuindrelle& plug, const std::vector<ParamSetting>& settings);
};
