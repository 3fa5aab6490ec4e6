#pragma once

#include "pluginterfaces/base/funknown.h"

namespace iplug
{

/** Runs a call the host made into the plug-in, so that no exception ever crosses into the host: any
    exception answers `failure` instead (kInternalError for a tresult, or the call's documented failure
    value) and leaves the instance working. Every PLUGIN_API function of the format and the view runs
    its body through this. */
template <typename Result, typename Call>
Result GuardHostCall(Result failure, Call&& call) noexcept
{
  try
  {
    return call();
  }
  catch (...)
  {
    return failure;
  }
}

/** The same for a call that answers nothing. */
template <typename Call>
void GuardHostCall(Call&& call) noexcept
{
  try
  {
    call();
  }
  catch (...)
  {
  }
}

} // namespace iplug
