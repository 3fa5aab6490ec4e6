#pragma once

#include <string>

class ZorvekQuindrelle;

/** Opens the instance's window, draws it at the draw scale and writes it to `path` as a PNG, then
    closes the window. False with `error` set when the scale is outside the window's size limits, the
    window cannot be opened (or is open already), its background or a font cannot be loaded, or the
    file cannot be written. */
bool RenderSnapshot(ZorvekQuindrelle& plug, const std::string& path, double scale, std::string& error);

/** The first half of RenderSnapshot: opens the window at the draw scale and leaves it open, so that the
    idle timer feeds it until WriteSnapshot. False with `error` set, and the window closed, as there. */
bool OpenSnapshotWindow(ZorvekQuindrelle& plug, double scale, std::string& error);

/** The second half: draws the open window, writes it to `path` as a PNG and closes the window. */
bool WriteSnapshot(ZorvekQuindrelle& plug, const std::string& path, std::string& error);
