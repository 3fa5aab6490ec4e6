/*
 * Runs the channel model's curve stages four doubles at a time with vector extensions, each lane
 * repeating the scalar expression in the scalar order so the results match the scalar code. The
 * op-amp and transistor stages share one loop: it scales by the input gain, tracks the peak of the
 * scaled magnitude, applies the curve and adds optional hiss. The transformer curve and the tube
 * lookup have loops of their own. Each loop does full groups of four and then finishes the
 * leftover samples with the scalar functions. On builds other than x86-64 GCC or Clang, the entry
 * points do nothing and report themselves unavailable.
 */
#include "dsp/VectorCurves.h"

#include "dsp/SaturationCurve.h"
#include "dsp/TransistorCurve.h"
#include "dsp/TubeStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Scalar tails and the reference for the lanes.
double scaledTransistorCurve(double x) noexcept
{
  // The gain is applied after the curve, as TransistorLanes does, so the tail matches the lanes
  // bit for bit.
  return transistorCurve(x) * kTransistorGain;
}

double opAmpCurve(double x) noexcept
{
  return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : saturationCurve(x));
}

} // namespace

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace
{

using Lanes = double __attribute__((vector_size(32)));
using LaneBits = long long __attribute__((vector_size(32)));

// Helpers are forced inline so they compile inside the AVX2-targeted functions that call them.
#define ZQ_AVX2 __attribute__((target("avx2"), always_inline)) inline

ZQ_AVX2 Lanes load(const double* p)
{
  Lanes v;
  // memcpy puts no alignment requirement on the sample pointer.
  std::memcpy(&v, p, sizeof v);
  return v;
}

ZQ_AVX2 void store(double* p, Lanes v)
{
  std::memcpy(p, &v, sizeof v);
}

ZQ_AVX2 Lanes absolute(Lanes x)
{
  // Clearing the sign bit gives |x| for every lane, NaN included.
  return reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(x) & 0x7fffffffffffffffLL);
}

// The same expression as saturationCurve, lane by lane.
ZQ_AVX2 Lanes curve(Lanes x)
{
  const Lanes a = absolute(x);
  const Lanes a3 = a * a * a;
  const Lanes a7 = a3 * a3 * a;
  const Lanes p = 0.773062670268356 + a + 0.757118539838817 * a3 + 0.0139332362248817 * a7;
  const Lanes xp = x * p;
  return xp / (absolute(xp) + 0.795956503022967);
}

// Folds the four lane maxima into the running peak; the order of folding does not change a
// maximum.
ZQ_AVX2 double lanesMax(Lanes v, double peak)
{
  for (int l = 0; l < 4; ++l)
    peak = std::max(peak, v[l]);
  return peak;
}

// Shared frame of the two console curves: gain, peak, curve, hiss.
template <class LaneCurve, class ScalarCurve>
ZQ_AVX2 void gainCurveHiss(double* s, int count, double gain, const double* hiss, double& peak, LaneCurve laneCurve,
                           ScalarCurve scalarCurve)
{
  // The lane peaks start at 0 and are kept apart from peak until the vector loop ends.
  Lanes lanePeak = {0.0, 0.0, 0.0, 0.0};
  int i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Lanes x = gain * load(s + i);
    const Lanes a = absolute(x);
    lanePeak = lanePeak < a ? a : lanePeak; // a NaN never wins, as in std::max(peak, a)
    Lanes y = laneCurve(x);
    if (hiss)
      y += load(hiss + i);
    store(s + i, y);
  }
  // Folded before the tail, so the scalar samples continue from the combined peak.
  peak = lanesMax(lanePeak, peak);
  for (; i < count; ++i)
  {
    const double x = gain * s[i];
    peak = std::max(peak, std::abs(x));
    double y = scalarCurve(x);
    if (hiss)
      y += hiss[i];
    s[i] = y;
  }
}

struct OpAmpLanes
{
  ZQ_AVX2 Lanes operator()(Lanes x) const
  {
    const Lanes one = {1.0, 1.0, 1.0, 1.0};
    // Both arms are computed for every lane and then selected per lane; a NaN fails both tests and
    // goes through curve, as in opAmpCurve.
    return x > 1.0 ? one : (x < -1.0 ? -one : curve(x));
  }
};

struct TransistorLanes
{
  ZQ_AVX2 Lanes operator()(Lanes x) const
  {
    const Lanes one = {1.0, 1.0, 1.0, 1.0};
    const Lanes v = 0.5 * x + 0.5;
    // Example: x = -3 gives v = -1, which is not below -1, so r = S(-1); x = -4 gives v = -1.5 and
    // r = -1.
    const Lanes r = v > 1.0 ? one : (v < -1.0 ? -one : curve(v));
    return (2.0 * r - 1.0 + kTransistorOffset) * kTransistorGain;
  }
};

__attribute__((target("avx2"))) void opAmpAvx2(double* s, int count, double gain, const double* hiss, double& peak)
{
  gainCurveHiss(s, count, gain, hiss, peak, OpAmpLanes{}, opAmpCurve);
}

__attribute__((target("avx2"))) void transistorAvx2(double* s, int count, double gain, const double* hiss, double& peak)
{
  gainCurveHiss(s, count, gain, hiss, peak, TransistorLanes{}, scaledTransistorCurve);
}

__attribute__((target("avx2"))) void transformerCurveAvx2(double* s, int count)
{
  int i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Lanes x = load(s + i);
    // Lanes at or beyond ±1, and NaN lanes, keep their input.
    store(s + i, x > -1.0 && x < 1.0 ? curve(x) : x);
  }
  for (; i < count; ++i)
    if (s[i] > -1.0 && s[i] < 1.0)
      s[i] = saturationCurve(s[i]);
}

// TubeStage::lookup lane by lane: the same truncation, end tests and interpolation.
__attribute__((target("avx2"))) void tubeLookupAvx2(double* s, int count, double cathodeVoltage, double plateOffset)
{
  using Indices = int __attribute__((vector_size(16)));
  constexpr const TubeTable& table = tubetable_12AX7;
  const Lanes first = Lanes{1.0, 1.0, 1.0, 1.0} * table.data[0];
  const Lanes last = Lanes{1.0, 1.0, 1.0, 1.0} * table.data[table.size - 1];
  int i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Lanes position = (load(s + i) - cathodeVoltage - table.low) * table.istep;
    // Vector comparisons give all bits set for true and zero for false, so these masks can select
    // lanes.
    const LaneBits below = !(position > -1.0); // NaN included
    const LaneBits above = position >= table.size - 1;
    const LaneBits inside = ~(below | above);
    const Lanes zero = {0.0, 0.0, 0.0, 0.0};
    // Inside lanes lie in (-1, size - 1) and truncate to 0 through size - 2, so j + 1 stays in the
    // table. Example: position -0.5 gives j = 0 and f = -0.5, so u = 1.5·data[0] - 0.5·data[1].
    const Indices j = __builtin_convertvector(inside ? position : zero, Indices); // in range: 0 where unused
    const Lanes f = position - __builtin_convertvector(j, Lanes);
    const Lanes low = {table.data[j[0]], table.data[j[1]], table.data[j[2]], table.data[j[3]]};
    const Lanes high = {table.data[j[0] + 1], table.data[j[1] + 1], table.data[j[2] + 1], table.data[j[3] + 1]};
    // For end lanes, the interpolated value from the zero index is discarded.
    const Lanes u = below ? first : (above ? last : (1.0 - f) * low + f * high);
    store(s + i, plateOffset + u);
  }
  for (; i < count; ++i)
    s[i] = plateOffset + TubeStage::lookup(s[i] - cathodeVoltage);
}

#undef ZQ_AVX2

} // namespace

namespace
{
// Read once when the program loads, so the audio thread never runs a first-call guard.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
} // namespace

namespace VectorCurves
{

bool available() noexcept
{
  return kHasAvx2;
}

void opAmp(double* samples, int count, double inputGain, const double* hiss, double& peak) noexcept
{
  // Runs AVX2 instructions without checking; callers test available() first.
  opAmpAvx2(samples, count, inputGain, hiss, peak);
}

void transistor(double* samples, int count, double inputGain, const double* hiss, double& peak) noexcept
{
  transistorAvx2(samples, count, inputGain, hiss, peak);
}

void transformerCurve(double* samples, int count) noexcept
{
  transformerCurveAvx2(samples, count);
}

void tubeLookup(double* samples, int count, double cathodeVoltage, double plateOffset) noexcept
{
  tubeLookupAvx2(samples, count, cathodeVoltage, plateOffset);
}

} // namespace VectorCurves

#else

namespace VectorCurves
{
// This fallback reports itself unavailable, and its entry points leave the samples and peak
// untouched.
bool available() noexcept
{
  return false;
}
void opAmp(double*, int, double, const double*, double&) noexcept {}
void transistor(double*, int, double, const double*, double&) noexcept {}
void transformerCurve(double*, int) noexcept {}
void tubeLookup(double*, int, double, double) noexcept {}
} // namespace VectorCurves

#endif
