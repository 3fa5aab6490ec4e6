#pragma once

#include <exception>

#include "pluginterfaces/base/funknown.h"

namespace iplug
{

/** The name that reports of failed host calls begin with: the plug-in's, once the module's factory exists. */
void SetHostCallReportName(const char* name) noexcept;

/** Writes one line to standard error: the plug-in, the host's call and why it failed. */
void ReportHostCallFailure(const char* call, const char* why) noexcept;

/** Runs a call the host made into the plug-in, so that no exception ever crosses into the host: any
    exception answers `failure` instead (kInternalError for a tresult, or the call's documented failure
    value), is reported once on standard error with the call's name, and leaves the instance working.
    Every PLUGIN_API function of the format and the view runs its body through this, named by its
    `__func__`. */
template <typename Result, typename Call>
Result GuardHostCall(const char* call, Result failure, Call&& body) noexcept
{
  try
  {
    return body();
  }
  catch (const std::exception& e)
  {
    ReportHostCallFailure(call, e.what());
  }
  catch (...)
  {
    ReportHostCallFailure(call, "an exception of unknown type");
  }
  return failure;
}

/** The same for a call that answers nothing. */
template <typename Call>
void GuardHostCall(const char* call, Call&& body) noexcept
{
  GuardHostCall(call, 0, [&body] {
    body();
    return 0;
  });
}

} // namespace iplug
