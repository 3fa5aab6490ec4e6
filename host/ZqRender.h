#pragma once

#include <iosfwd>

/** The zq-render command line: returns the process exit code (0 done, 1 failed, 2 bad arguments). */
int RunZqRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
