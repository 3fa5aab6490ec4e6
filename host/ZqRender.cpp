#include "host/ZqRender.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/PluginInfo.h"

namespace
{

constexpr int kExitBadArguments = 2;

const char* const kUsage =
  "usage: zq-render [--list-params] [--info]\n"
  "  --list-params   print the parameters: index, name, range, default, unit, step, shape, display, flags\n"
  "  --info          print names, version, ids, channel configurations and editor size\n";

} // namespace

int RunZqRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
  bool listParams = false;
  bool info = false;
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (arg == "--list-params")
      listParams = true;
    else if (arg == "--info")
      info = true;
    else if (arg == "--help" || arg == "-h")
    {
      out << kUsage;
      return 0;
    }
    else
    {
      err << "zq-render: unknown option '" << arg << "' (try --help)\n";
      return kExitBadArguments;
    }
  }

  const std::unique_ptr<ZorvekQuindrelle> plug(MakePlug(nullptr));
  if (info)
    PrintInfo(*plug, out);
  if (listParams)
    PrintParams(*plug, out);
  if (!info && !listParams)
    out << kUsage;
  return 0;
}
