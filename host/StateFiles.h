#pragma once

#include <string>

class ZorvekQuindrelle;

// The files zq-render reads and writes besides audio: state documents (the JSON text a host keeps
// in its project) and preset files ("fxp"). Each function gives false and a one-line message naming
// the file and what is wrong with it. A state or preset file is used whole or not at all: the plug-in's
// own reader checks it before anything is applied, so a refused file leaves the instance as it was.
// Files of any kind (a pipe, a device) are read in bounded memory.

/** Checks that a state file holds a state document the plug-in takes whole, without applying it. */
bool CheckStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Restores the state document held as text in a file. */
bool LoadStateFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Writes the instance's state document, followed by a newline. */
bool SaveStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Checks that a preset file holds a value for every parameter, without loading it. */
bool CheckPresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Loads a preset file as the window's LOAD button does. */
bool LoadPresetFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Saves a preset file as the window's SAVE button does. */
bool SavePresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
