#pragma once

#include "dspfilters/ButterFilter.h"
#include "dspfilters/Butterworth.h"

namespace Dsp
{

// Butterworth low-pass of at most MaxOrder for Channels channels (order 1 only); see ButterFilter.
template <int MaxOrder, int Channels>
using ButterLowPass = ButterFilter<MaxOrder, Channels, designButterworthLowPass1>;

} // namespace Dsp
