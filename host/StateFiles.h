#pragma once

#include <string>

class ZorvekQuindrelle;

// The files zq-render reads and writes besides audio: state documents (the JSON text a host keeps
// in its project) and preset files ("fxp"). Each function gives false and a one-line message naming
// the file when the file cannot be used; the instance then keeps the values that stand, except that
// a state document that is JSON but unusable applies what its reader applied before it stopped.

/** Restores the state document held as text in a file. */
bool LoadStateFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Writes the instance's state document, followed by a newline. */
bool SaveStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Loads a preset file as the window's LOAD button does. */
bool LoadPresetFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error);
/** Saves a preset file as the window's SAVE button does. */
bool SavePresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error);
