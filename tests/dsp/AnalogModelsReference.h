/*
 * Recomputes AnalogModels' block processing one stage at a time, each stage as its own loop over
 * the block. It uses the model's own sections, noise source, gains and flags, so a copy of a model
 * run through it can be compared sample for sample and peak for peak with the model's process.
 * referenceProcess drives the chain from input high-pass through the model stage, hiss, output
 * filters and headroom to a final limit, and hands the transistor stage to
 * referenceProcessTransistor. Both functions change the model's state, just as processing does.
 */
#pragma once

#include "dsp/AnalogModels.h"
#include "dsp/SaturationCurve.h"

#include <algorithm>
#include <cmath>

// The channel model exactly as its steps read: each step over the whole block before the next.
// The product fuses the per-sample steps into one loop; its output must equal this bit for bit.
inline void referenceProcessTransistor(AnalogModels& m, double* s, int n)
{
  // The peak is cleared before the empty-block return, so an n of 0 still leaves it at 0.
  m.mBlockPeak = 0.0;
  if (n == 0)
    return;
  for (int i = 0; i < n; ++i)
  {
    double x = m.mInputGain * s[i];
    // The peak is taken after the input gain and before any curve.
    m.mBlockPeak = std::max(m.mBlockPeak, std::abs(x));
    if (!m.mSaturationOff)
    {
      const double v = 0.5 * x + 0.5;
      // The sample is halved and shifted, clamped outside -1..1 or else curved, then mapped back.
      // For example, 1.5 gives v = 1.25, r = 1 and x = 1 plus the constant, and -4 gives v = -1.5,
      // so x = -3 plus the constant.
      const double r = v > 1.0 ? 1.0 : v < -1.0 ? -1.0 : saturationCurve(v);
      x = 2.0 * r - 1.0 + 0.07576568547998053;
    }
    s[i] = x;
  }
  for (int i = 0; i < n; ++i)
    s[i] *= 1.25458;
}

inline void referenceProcess(AnalogModels& m, double* s, int n)
{
  if (n > 0)
  {
    // Multiplying by one reciprocal can round differently from dividing each sample, so this form
    // is part of what the fused output is held to.
    const double reciprocal = 1.0 / m.mHeadroomGain;
    for (int i = 0; i < n; ++i)
      s[i] *= reciprocal;
  }
  for (int i = 0; i < n; ++i)
    s[i] = m.mInHighPass.process(s[i]);

  switch (m.mModel)
  {
    case AnalogModels::kOpAmp:
      // The op-amp stage clamps outside -1..1 and curves inside; exactly ±1 still goes through the
      // curve.
      m.mBlockPeak = 0.0;
      for (int i = 0; i < n; ++i)
      {
        double x = m.mInputGain * s[i];
        m.mBlockPeak = std::max(m.mBlockPeak, std::abs(x));
        if (!m.mSaturationOff)
          x = x > 1.0 ? 1.0 : x < -1.0 ? -1.0 : saturationCurve(x);
        s[i] = x;
      }
      break;
    case AnalogModels::kTransistor:
      // The transformer runs only with saturation on, and before the peak is measured.
      if (!m.mSaturationOff)
        m.mTransformer.process(s, n);
      referenceProcessTransistor(m, s, n);
      break;
    case AnalogModels::kTube:
      if (!m.mSaturationOff)
        m.mTransformer.process(s, n);
      m.mBlockPeak = 0.0;
      for (int i = 0; i < n; ++i)
      {
        double x = m.mInputGain * s[i];
        m.mBlockPeak = std::max(m.mBlockPeak, std::abs(x));
        if (!m.mSaturationOff)
          x = m.mTube.process(5.0 * x) / (-350.0);
        s[i] = x;
      }
      break;
    // Any other model value leaves both the samples and mBlockPeak untouched.
    default: break;
  }

  if (m.mHissOn && n > 0)
    for (int i = 0; i < n; ++i)
      s[i] += m.mHissGain * m.mNoise.next();
  for (int i = 0; i < n; ++i)
    s[i] = m.mOutHighPass.process(s[i]);
  for (int i = 0; i < n; ++i)
    s[i] = m.mOutLowPass.process(s[i]);
  for (int i = 0; i < n; ++i)
    s[i] *= m.mHeadroomGain;
  // |x/2 + 1/2| - |x/2 - 1/2| equals x inside -1..1 and ±1 outside; for x = 3 it gives 2 - 1 = 1.
  if (!m.mSaturationOff && n > 0)
    for (int i = 0; i < n; ++i)
      s[i] = std::abs(s[i] / 2.0 + 1.0 / 2.0) - std::abs(s[i] / 2.0 - 1.0 / 2.0);

  // Runs once per call, even for an empty block, on all five one-pole sections, the tube's two
  // included.
  for (OnePole* section : {&m.mInHighPass, &m.mOutHighPass, &m.mOutLowPass, &m.mTube.mInputLowPass, &m.mTube.mOutputHighPass})
    section->sanitizeHistory();
}
