/*
 * Turns command-line NAME=VALUE settings into parameter indices and plain values, then applies
 * them to the plug-in in order. Resolve matches the name exactly against each parameter and parses
 * the value the way the parameter reads typed text. ApplyAll sets each value through the host
 * path. After each one, it compares every earlier setting's parameter with the value it held after
 * being set and reports any that moved.
 */
#include "host/ParamSetting.h"

#include <cstdio>

#include "ZorvekQuindrelle.h"

namespace
{

std::string ValueText(const iplug::IParam& param, double value)
{
  const std::string label = param.GetLabel();
  // A parameter without a unit label shows only its display text, with no trailing space.
  return param.GetDisplay(value) + (label.empty() ? "" : " " + label);
}

} // namespace

bool ParamSetting::Resolve(const ZorvekQuindrelle& plug, const std::string& text, ParamSetting& setting,
                           std::string& error)
{
  // The first '=' splits the text, so "Mix=a=b" gives the name "Mix" and the value "a=b".
  const size_t eq = text.find('=');
  if (eq == std::string::npos)
  {
    error = "--param takes NAME=VALUE, not '" + text + "'";
    return false;
  }
  const std::string name = text.substr(0, eq);
  const std::string valueText = text.substr(eq + 1);
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const iplug::IParam& param = *plug.GetParam(i);
    // Names compare exactly, case included, and the first matching parameter is used.
    if (name != param.GetName())
      continue;
    // The window's own rule; beyond the range, where the window would limit the value, the command line
    // says so instead.
    double value = 0.;
    if (!param.StringToValue(valueText.c_str(), &value) || value < param.GetMin() || value > param.GetMax())
    {
      error = "bad value '" + valueText + "' for \"" + name + "\": give ";
      // The message lists each display text followed by a comma, then the numeric range and unit.
      for (int v = 0; v < param.NDisplayTexts(); ++v)
        error += std::string(param.GetDisplayText(v)) + ", ";
      char range[96];
      std::snprintf(range, sizeof(range), "a number from %g to %g", param.GetMin(), param.GetMax());
      error += range;
      if (*param.GetLabel())
        error += std::string(" ") + param.GetLabel();
      return false;
    }
    setting = {text, i, value};
    return true;
  }
  error = "unknown parameter \"" + name + "\" (see --list-params)";
  return false;
}

std::vector<std::string> ParamSetting::ApplyAll(ZorvekQuindrelle& plug, const std::vector<ParamSetting>& settings)
{
  std::vector<std::string> notes;
  std::vector<double> applied(settings.size());
  for (size_t i = 0; i < settings.size(); ++i)
  {
    const ParamSetting& setting = settings[i];
    const iplug::IParam& param = *plug.GetParam(setting.index);
    plug.HostSetParameter(setting.index, param.ToNormalized(setting.value));
    // This is what the parameter actually holds once set, and later settings are compared against
    // it.
    applied[i] = param.Value();
    for (size_t j = 0; j < i; ++j)
    {
      const ParamSetting& earlier = settings[j];
      const iplug::IParam& moved = *plug.GetParam(earlier.index);
      // A parameter given twice is not reported, because the later setting simply replaces the
      // earlier one.
      if (earlier.index == setting.index || moved.Value() == applied[j])
        continue;
      notes.push_back("--param \"" + setting.text + "\" moved \"" + moved.GetName() + "\" from " +
                      ValueText(moved, applied[j]) + " to " + ValueText(moved, moved.Value()) +
                      " through \"" + plug.GetParam(kLinkIOGain)->GetName() + "\"");
      // Updated so that the same move is reported once, not again for every later setting.
      applied[j] = moved.Value();
    }
  }
  return notes;
}
