#pragma once

#include "host/AudioBuffer.h"

/** A few seconds of stereo test signal: a tone, a sweep and a struck chord. */
AudioBuffer MakeDemoSignal(int sampleRate);
