#pragma once

#include <iosfwd>

class ZorvekQuindrelle;

/** The parameter table, one line per parameter. */
void PrintParams(const ZorvekQuindrelle& plug, std::ostream& out);
/** Names, version, ids per format, channel configurations and editor size. */
void PrintInfo(const ZorvekQuindrelle& plug, std::ostream& out);
