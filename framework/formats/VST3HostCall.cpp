#include "formats/VST3HostCall.h"

#include <atomic>
#include <cstdio>

namespace iplug
{

namespace
{

std::atomic<const char*> sReportName{"VST3 plug-in"};

} // namespace

void SetHostCallReportName(const char* name) noexcept
{
  if (name && *name)
    sReportName.store(name);
}

void ReportHostCallFailure(const char* call, const char* why) noexcept
{
  // One call, so that the lines of several threads never interleave.
  std::fprintf(stderr, "%s: %s failed: %s\n", sReportName.load(), call, why);
}

} // namespace iplug
