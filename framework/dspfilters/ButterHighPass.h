#pragma once

#include "dspfilters/ButterFilter.h"
#include "dspfilters/Butterworth.h"

namespace Dsp
{

// Butterworth high-pass of at most MaxOrder for Channels channels (order 1 only); see ButterFilter.
template <int MaxOrder, int Channels>
using ButterHighPass = ButterFilter<MaxOrder, Channels, designButterworthHighPass1>;

} // namespace Dsp
