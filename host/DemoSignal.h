#pragma once

#include "host/AudioFile.h"

/** A few seconds of stereo test signal: a tone, a sweep and a struck chord. */
AudioBuffer MakeDemoSignal(int sampleRate);
