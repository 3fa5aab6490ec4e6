#pragma once

#include "formats/IPlugAU.h"

// The Audio Unit deliverable's exported entry points.
extern "C"
{
OSStatus ZorvekQuindrelle_Entry(ComponentParameters* params, void* self);
void* ZorvekQuindrelle_Factory(const AudioComponentDescription* description);
}

/** The Audio Unit selector table: the handler of a selector, or none. */
AudioComponentMethod ZorvekQuindrelle_Lookup(int16_t selector);
