#!/usr/bin/env python3
"""Designs the 2x polyphase IIR half-band stages of the oversampler.

Each stage is H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2, where A0 and A1 are cascades of first-order
all-pass sections (a + z^-2) / (1 + a z^-2). For an elliptic half-band filter the coefficients
follow in closed form from the order and the transition band (Valenzuela and Constantinides,
"Digital signal processing schemes for efficient interpolation and decimation", 1983): the analog
prototype's poles lie on the unit circle, and a pole with real part -x maps to the all-pass
coefficient (1 - x) / (1 + x).

Usage:  tools/halfband_design.py            prints the report and the C++ tables
The printed tables are committed in framework/iplug/OverSampler.h (scripts/check-generated compares).
"""

import cmath
import math
import sys

# The three stages of the cascade: (number of coefficients, transition width as a fraction of
# the stage's high rate). The band to keep is 0..20 kHz at a 44.1 kHz host, i.e. 0.4535 of the
# host rate; everything that lands on that band after folding must be >= 100 dB down.
# Stage 1 (host rate -> 2x) must stop from (44.1 - 20) / 88.2 = 0.27324, so it is the steep one.
# Stage 2 (2x -> 4x) only has to stop the images of that band, from 0.38662; stage 3 (4x -> 8x)
# from 0.44331. Their transition bands are wide and they are cheap.
STAGES = {
    "Steep": (8, 0.0464),
    "Mid": (4, 0.273),
    "Wide": (3, 0.386),
}
STOP_FROM = {"Steep": 0.27324, "Mid": 0.38662, "Wide": 0.44331}

# Per factor: the stages in use, whether each decimator keeps the odd phase (takes its output
# one high-rate sample early), whole host samples of added delay, and the reported latency.
# At 88.2 kHz and above the band needs no steep stage. The delays sit a little below the
# latency: the impulse response of these filters peaks about half a sample after their
# low-frequency delay, so a broadband signal then also lines up best at the latency.
FACTORS = {
    2: ([("Mid", False)], 1, 4),
    4: ([("Steep", True), ("Mid", False)], 0, 5),
    8: ([("Steep", True), ("Mid", True), ("Wide", True)], 0, 5),
}


def elliptic_halfband(n_coefs, transition):
    """Returns the all-pass coefficients, ascending; even indices go to A0, odd ones to A1."""
    order = 2 * n_coefs + 1
    k = math.tan((1.0 - 2.0 * transition) * math.pi / 4.0) ** 2  # selectivity tan^2(wp/2)
    kp = math.sqrt(1.0 - k * k)
    e = 0.5 * (1.0 - math.sqrt(kp)) / (1.0 + math.sqrt(kp))
    q = e + 2 * e ** 5 + 15 * e ** 9 + 150 * e ** 13  # nome of the modulus k
    coefs = []
    for i in range(1, n_coefs + 1):
        v = i * math.pi / order
        # sqrt(k) * sn(2 i K / order, k) as a ratio of theta series
        num = sum((-1) ** m * q ** (m * (m + 1)) * math.sin((2 * m + 1) * v) for m in range(12))
        den = 1.0 + 2.0 * sum((-1) ** m * q ** (m * m) * math.cos(2 * m * v) for m in range(1, 12))
        w = 2.0 * q ** 0.25 * num / den
        w2 = w * w
        x = math.sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2)
        coefs.append((1.0 - x) / (1.0 + x))
    return sorted(coefs)


def allpass_chain(coefs, z2inv):
    h = 1.0
    for a in coefs:
        h *= (a + z2inv) / (1.0 + a * z2inv)
    return h


def response(coefs, f):
    """H at frequency f (fraction of the stage's rate)."""
    zinv = cmath.exp(-2j * math.pi * f)
    a0 = allpass_chain(coefs[0::2], zinv * zinv)
    a1 = allpass_chain(coefs[1::2], zinv * zinv)
    return 0.5 * (a0 + zinv * a1)


def phase_delay(coefs, f):
    """Phase delay in samples of the stage's rate (f small: the low-frequency delay)."""
    h = response(coefs, f)
    return -cmath.phase(h) / (2 * math.pi * f)


def stopband_db(coefs, f_from):
    worst = 0.0
    steps = 4000
    for s in range(steps + 1):
        f = f_from + (0.5 - f_from) * s / steps
        worst = max(worst, abs(response(coefs, f)))
    return 20 * math.log10(max(worst, 1e-300))


def passband_db(coefs, f_to):
    lo, hi = 0.0, 0.0
    steps = 2000
    for s in range(steps + 1):
        g = 20 * math.log10(abs(response(coefs, f_to * s / steps)))
        lo, hi = min(lo, g), max(hi, g)
    return lo, hi


def report(name, coefs, transition):
    lo, hi = passband_db(coefs, 0.25 - transition / 2)
    print(f"{name}: {len(coefs)} coefficients, stopband from {STOP_FROM[name]:.5f}: "
          f"{stopband_db(coefs, STOP_FROM[name]):.1f} dB, passband {lo:.1e}..{hi:.1e} dB, "
          f"low-frequency delay {phase_delay(coefs, 1e-4):.4f} samples", file=sys.stderr)


def print_branch(branch, coefs):
    print(f"    static constexpr std::array<T, {len(coefs)}> k{branch} = {{")
    print("".join(f"      {a!r},\n" for a in coefs), end="")
    print("    };")


def main():
    designs = {}
    for name, (n, tw) in STAGES.items():
        coefs = elliptic_halfband(n, tw)
        designs[name] = coefs
        report(name, coefs, tw)
        print(f"  struct {name}")
        print("  {")
        print_branch("Branch0", coefs[0::2])
        print_branch("Branch1", coefs[1::2])
        print("  };")
    tone_hz = 1000.0
    for factor, (stages, extra, latency) in FACTORS.items():
        # each stage delays twice (up and down) at its high rate; an odd-phase decimator takes
        # one high-rate sample off
        rate = 176400.0 / factor
        delay = float(extra)
        stage_rate = rate * 2
        for k, (name, odd) in enumerate(stages):
            d = phase_delay(designs[name], tone_hz / stage_rate)
            delay += (2 * d - (1 if odd else 0)) / 2 ** (k + 1)
            stage_rate *= 2
        print(f"{factor}x at {rate:.0f} Hz: delay at 1 kHz {delay:.3f} host samples, "
              f"reported latency {latency}", file=sys.stderr)


if __name__ == "__main__":
    main()
