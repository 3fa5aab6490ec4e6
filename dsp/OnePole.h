#pragma once

// First-order recursive section: y = b0*x + b1*x1 + a1*y1, where x is the input plus 1e-23. The
// offset keeps a low-pass fed with silence away from subnormal numbers.
struct OnePole
{
  static constexpr double kInputOffset = 1e-23;

  double b0 = 0.0;
  double b1 = 0.0;
  double a1 = 0.0;
  double x1 = 0.0; // previous input, offset included
  double y1 = 0.0; // previous output

  // Pole p = e^(-2*pi*f/F), with f/F formed in single precision: the corners of the channel
  // model are defined by that rounding.
  static double pole(double cornerHz, int sampleRate) noexcept;

  // Both designs clear the history.
  void setHighPass(double cornerHz, int sampleRate) noexcept;
  void setLowPass(double cornerHz, int sampleRate) noexcept;

  double process(double x) noexcept
  {
    x += kInputOffset;
    const double u = forward(x, x1);
    x1 = x;
    return recurse(u);
  }

  // The two halves of process(), for a caller that computes the first for many samples at once:
  // the part that depends on the inputs only (x and the input before it, both offset), and the
  // recursion. process() is exactly recurse(forward(x + 1e-23, x1)).
  double forward(double x, double previousX) const noexcept { return b0 * x + b1 * previousX; }
  double recurse(double u) noexcept
  {
    y1 = u + a1 * y1;
    return y1;
  }

  // Called after each block; clears a history that holds a subnormal number, a NaN or an
  // infinity. A high-pass fed with a constant decays into subnormals and can stall there (the
  // offset cancels in x - x1), and a NaN input would otherwise stay in the history for good.
  void sanitizeHistory() noexcept;
};
