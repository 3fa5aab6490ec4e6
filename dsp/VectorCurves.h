#pragma once

// The curve stages of the channel model over a chunk, four samples per instruction on processors
// with AVX2. Each lane does the scalar arithmetic in the scalar order (no fused multiply-add), so
// the results equal the scalar loops bit for bit. Callers use the scalar loops when available()
// is false.
namespace VectorCurves
{

bool available() noexcept;

// x := gain * x, peak := max(peak, |x|), x := 1 / -1 beyond +-1 else S(x), then x += hiss[i]
// when hiss is not null.
void opAmp(double* samples, int count, double inputGain, const double* hiss, double& peak) noexcept;

// x := gain * x, peak := max(peak, |x|), the Transistor curve and scaling, then the hiss as above.
void transistor(double* samples, int count, double inputGain, const double* hiss, double& peak) noexcept;

// S(x) for -1 < x < 1; other samples (and NaN) unchanged.
void transformerCurve(double* samples, int count) noexcept;

// x := plateOffset + TubeStage::lookup(x - cathodeVoltage).
void tubeLookup(double* samples, int count, double cathodeVoltage, double plateOffset) noexcept;

} // namespace VectorCurves
