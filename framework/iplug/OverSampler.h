#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace iplug
{

/** Oversampling factors; the rate is 2^factor. */
enum class EFactor : int
{
  kNone = 0,
  k2x,
  k4x,
  k8x
};

/** Runs a block function at 2, 4 or 8 times the host rate. Cascaded 2x polyphase IIR half-band
 *  stages (two all-pass branches each) upsample the host's channels; the function then runs
 *  F times, each time on the next host-length piece of the upsampled input and output buffers;
 *  the same stages bring its output back to the host rate.
 *
 *  Quality through the up/down path at 44.1 kHz (4x), 88.2 kHz (2x) and 22.05 kHz (8x), band
 *  0..0.4535 of the host rate (20 kHz at 44.1): ripple far below 0.001 dB, everything that
 *  folds onto the band >= 117 dB down, delay at 1 kHz 4.11 host samples at 2x, 4.99 at 4x and
 *  5.18 at 8x. tools/halfband_design.py computes the coefficients and these figures.
 *
 *  Buffers and state are always sized for two channels. Reset and SetOverSampling allocate and
 *  run on the thread that resets the plug-in; ProcessBlock allocates nothing and runs on the
 *  audio thread, never at the same time as a reset. */
template <typename T = double>
class OverSampler
{
public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kDefaultBlockSize = 512;

  /** Only block processing exists; the channel counts may not exceed kMaxChannels. */
  OverSampler(EFactor factor = EFactor::kNone, bool blockProcessing = true, int nInChannels = 1,
              int nOutChannels = 1)
    : mFactor(factor)
  {
    assert(blockProcessing);
    assert(nInChannels <= kMaxChannels && nOutChannels <= kMaxChannels);
    (void) blockProcessing;
    (void) nInChannels;
    (void) nOutChannels;
    Reset(kDefaultBlockSize);
  }

  /** Sets the factor and resets for blocks of kDefaultBlockSize samples. */
  void SetOverSampling(EFactor factor)
  {
    mFactor = factor;
    Reset(kDefaultBlockSize);
  }

  EFactor GetOverSampling() const { return mFactor; }

  /** The factor as a number: 1, 2, 4 or 8. */
  int GetRate() const { return 1 << static_cast<int>(mFactor); }

  /** Prepares buffers for host blocks of up to blockSize frames and clears the filter state. */
  void Reset(int blockSize)
  {
    mBlockSize = std::max(blockSize, 1);
    const std::size_t upFrames = static_cast<std::size_t>(GetRate()) * mBlockSize;
    for (int c = 0; c < kMaxChannels; c++)
    {
      mUpIn[c].assign(upFrames, T(0));
      mUpOut[c].assign(upFrames, T(0));
      mScratch[c].assign(upFrames / 2, T(0));
    }
    mStage1.clear();
    mStage2.clear();
    mStage3.clear();
  }

  /** Upsamples nInChans inputs, runs func(T** in, T** out, int n) GetRate() times on host-length
   *  pieces of the upsampled buffers and downsamples its nOutChans outputs into outputs. With
   *  factor none func runs on the host's own buffers. A call longer than the last Reset's block
   *  size is served in pieces of that size. Host inputs and outputs may be the same buffers. */
  template <typename Func>
  void ProcessBlock(T** inputs, T** outputs, int nFrames, int nInChans, int nOutChans,
                    Func&& func) noexcept
  {
    const int nIn = std::clamp(nInChans, 0, kMaxChannels);
    const int nOut = std::clamp(nOutChans, 0, kMaxChannels);
    for (int start = 0; start < nFrames; start += mBlockSize)
    {
      const int n = std::min(mBlockSize, nFrames - start);
      std::array<T*, kMaxChannels> in{};
      std::array<T*, kMaxChannels> out{};
      for (int c = 0; c < nIn; c++)
        in[c] = inputs[c] + start;
      for (int c = 0; c < nOut; c++)
        out[c] = outputs[c] + start;
      if (mFactor == EFactor::kNone)
        func(in.data(), out.data(), n);
      else
        processPiece(in, out, n, nIn, nOut, func);
    }
    mendNonFinite();
  }

private:
  // Elliptic half-band designs from tools/halfband_design.py; kBranch0 runs on the even phase,
  // kBranch1 on the odd one. Stage 1 (host rate to 2x) stops from 0.27324 of its high rate,
  // 117 dB; stage 2 (to 4x) from 0.38662, 125 dB; stage 3 (to 8x) from 0.44331, 140 dB.
  struct Steep
  {
    static constexpr std::array<T, 5> kBranch0 = {
      0.030088057009310127, 0.23411777829488248, 0.508404471312893, 0.7495078658566453,
      0.9501417035464446,
    };
    static constexpr std::array<T, 4> kBranch1 = {
      0.11373028598555285, 0.3712366653556613, 0.6355783549865858, 0.8523298152784972,
    };
  };
  struct Mid
  {
    static constexpr std::array<T, 2> kBranch0 = {0.040052451791761284, 0.3813659932915528};
    static constexpr std::array<T, 2> kBranch1 = {0.16283701794271752, 0.737774525066031};
  };
  struct Wide
  {
    static constexpr std::array<T, 2> kBranch0 = {0.055237741537063775, 0.6452305542617228};
    static constexpr std::array<T, 1> kBranch1 = {0.24150768886554771};
  };

  // Added at the input of every stage and taken off its output: all-pass sections pass DC
  // unchanged, so their histories settle on this offset instead of decaying into subnormals.
  static constexpr T kAntiDenormal = T(1e-20);

  using Lanes = std::array<T, kMaxChannels>;

  /** History of one polyphase pair for both channels: h[0] is a branch's last input, h[k] the
   *  last output of its section k. `held` is the odd sample an even-phase decimator keeps for
   *  its second branch until the next frame. */
  template <class Design>
  struct PairState
  {
    static constexpr std::size_t kN0 = Design::kBranch0.size();
    static constexpr std::size_t kN1 = Design::kBranch1.size();
    std::array<Lanes, kN0 + 1> h0{};
    std::array<Lanes, kN1 + 1> h1{};
    Lanes held{};

    void clear() { *this = PairState{}; }

    bool isFinite() const
    {
      T sum = 0;
      for (const Lanes& l : h0)
        sum += l[0] + l[1];
      for (const Lanes& l : h1)
        sum += l[0] + l[1];
      return std::isfinite(sum + held[0] + held[1]);
    }
  };

  template <class Design>
  struct Stage
  {
    PairState<Design> up;
    PairState<Design> down;

    void clear()
    {
      up.clear();
      down.clear();
    }

    void mendNonFinite()
    {
      if (!up.isFinite())
        up.clear();
      if (!down.isFinite())
        down.clear();
    }
  };

  /** One first-order all-pass section per coefficient, y = a x + x1 - a y1 (the form whose
   *  recursion is one multiply and one subtraction long), run for each channel lane. */
  template <std::size_t N, int NCh>
  static inline void runBranch(const std::array<T, N>& a, std::array<Lanes, N + 1>& h, Lanes& x)
  {
    for (std::size_t k = 0; k < N; k++)
    {
      for (int c = 0; c < NCh; c++)
      {
        const T y = a[k] * x[c] + h[k][c] - a[k] * h[k + 1][c];
        h[k][c] = x[c];
        x[c] = y;
      }
    }
    for (int c = 0; c < NCh; c++)
      h[N][c] = x[c];
  }

  /** 2x interpolation of n frames from src into 2n frames of dst: the even output is branch 0,
   *  the odd one branch 1, both fed with the input (the zero-stuffed samples drop out). */
  template <class Design, int NCh>
  static void upsample(PairState<Design>& s, T* const* src, T* const* dst, int n)
  {
    auto h0 = s.h0;
    auto h1 = s.h1;
    for (int i = 0; i < n; i++)
    {
      Lanes x0{};
      for (int c = 0; c < NCh; c++)
        x0[c] = src[c][i] + kAntiDenormal;
      Lanes x1 = x0;
      runBranch<PairState<Design>::kN0, NCh>(Design::kBranch0, h0, x0);
      runBranch<PairState<Design>::kN1, NCh>(Design::kBranch1, h1, x1);
      for (int c = 0; c < NCh; c++)
      {
        dst[c][2 * i] = x0[c] - kAntiDenormal;
        dst[c][2 * i + 1] = x1[c] - kAntiDenormal;
      }
    }
    s.h0 = h0;
    s.h1 = h1;
  }

  /** 2x decimation of 2n frames of src into n frames of dst (dst may be src). The even phase
   *  keeps output m at high-rate time 2m; the odd phase keeps it at 2m + 1, one high-rate
   *  sample earlier in delay, with the same rejection. */
  template <class Design, int NCh, bool kOddPhase>
  static void downsample(PairState<Design>& s, T* const* src, T* const* dst, int n)
  {
    auto h0 = s.h0;
    auto h1 = s.h1;
    Lanes held = s.held;
    for (int m = 0; m < n; m++)
    {
      Lanes x0{};
      Lanes x1{};
      for (int c = 0; c < NCh; c++)
      {
        const T even = src[c][2 * m] + kAntiDenormal;
        const T odd = src[c][2 * m + 1] + kAntiDenormal;
        if constexpr (kOddPhase)
        {
          x0[c] = odd;
          x1[c] = even;
        }
        else
        {
          x0[c] = even;
          x1[c] = held[c];
          held[c] = odd;
        }
      }
      runBranch<PairState<Design>::kN0, NCh>(Design::kBranch0, h0, x0);
      runBranch<PairState<Design>::kN1, NCh>(Design::kBranch1, h1, x1);
      for (int c = 0; c < NCh; c++)
        dst[c][m] = T(0.5) * (x0[c] + x1[c]) - kAntiDenormal;
    }
    s.h0 = h0;
    s.h1 = h1;
    s.held = held;
  }

  template <class Design, int NCh>
  static void downsamplePhase(PairState<Design>& s, T* const* src, T* const* dst, int n,
                              bool oddPhase)
  {
    if (oddPhase)
      downsample<Design, NCh, true>(s, src, dst, n);
    else
      downsample<Design, NCh, false>(s, src, dst, n);
  }

  /** Upsamples the first NCh of in into mUpIn through the factor's stages (n host frames). */
  template <int NCh>
  void upsampleChain(const std::array<T*, kMaxChannels>& in, int n)
  {
    std::array<T*, kMaxChannels> upIn{mUpIn[0].data(), mUpIn[1].data()};
    std::array<T*, kMaxChannels> scratch{mScratch[0].data(), mScratch[1].data()};
    switch (mFactor)
    {
      case EFactor::k2x:
        upsample<Steep, NCh>(mStage1.up, in.data(), upIn.data(), n);
        break;
      case EFactor::k4x:
        upsample<Steep, NCh>(mStage1.up, in.data(), scratch.data(), n);
        upsample<Mid, NCh>(mStage2.up, scratch.data(), upIn.data(), 2 * n);
        break;
      case EFactor::k8x:
        upsample<Steep, NCh>(mStage1.up, in.data(), upIn.data(), n);
        upsample<Mid, NCh>(mStage2.up, upIn.data(), scratch.data(), 2 * n);
        upsample<Wide, NCh>(mStage3.up, scratch.data(), upIn.data(), 4 * n);
        break;
      case EFactor::kNone:
        break;
    }
  }

  /** Brings the first NCh channels of mUpOut down to out (n host frames), in place until the
   *  last stage. The decimator phases put the delay at 1 kHz on the latencies the plug-in
   *  reports: 4 host samples at 2x, 5 at 4x and at 8x. */
  template <int NCh>
  void downsampleChain(const std::array<T*, kMaxChannels>& out, int n)
  {
    std::array<T*, kMaxChannels> upOut{mUpOut[0].data(), mUpOut[1].data()};
    switch (mFactor)
    {
      case EFactor::k2x:
        downsamplePhase<Steep, NCh>(mStage1.down, upOut.data(), out.data(), n, false);
        break;
      case EFactor::k4x:
        downsamplePhase<Mid, NCh>(mStage2.down, upOut.data(), upOut.data(), 2 * n, false);
        downsamplePhase<Steep, NCh>(mStage1.down, upOut.data(), out.data(), n, true);
        break;
      case EFactor::k8x:
        downsamplePhase<Wide, NCh>(mStage3.down, upOut.data(), upOut.data(), 4 * n, true);
        downsamplePhase<Mid, NCh>(mStage2.down, upOut.data(), upOut.data(), 2 * n, true);
        downsamplePhase<Steep, NCh>(mStage1.down, upOut.data(), out.data(), n, true);
        break;
      case EFactor::kNone:
        break;
    }
  }

  template <typename Func>
  void processPiece(const std::array<T*, kMaxChannels>& in, const std::array<T*, kMaxChannels>& out,
                    int n, int nIn, int nOut, Func& func)
  {
    if (nIn == 2)
      upsampleChain<2>(in, n);
    else if (nIn == 1)
      upsampleChain<1>(in, n);

    const int rate = GetRate();
    for (int j = 0; j < rate; j++)
    {
      std::array<T*, kMaxChannels> upIn{};
      std::array<T*, kMaxChannels> upOut{};
      for (int c = 0; c < kMaxChannels; c++)
      {
        upIn[c] = c < nIn ? mUpIn[c].data() + j * n : nullptr;
        upOut[c] = c < nOut ? mUpOut[c].data() + j * n : nullptr;
      }
      func(upIn.data(), upOut.data(), n);
    }

    if (nOut == 2)
      downsampleChain<2>(out, n);
    else if (nOut == 1)
      downsampleChain<1>(out, n);
  }

  /** A block with NaN or infinite samples leaves non-finite histories; clearing them here lets
   *  the next block come out finite again. */
  void mendNonFinite()
  {
    mStage1.mendNonFinite();
    mStage2.mendNonFinite();
    mStage3.mendNonFinite();
  }

  EFactor mFactor;
  int mBlockSize = 0;
  std::array<std::vector<T>, kMaxChannels> mUpIn;
  std::array<std::vector<T>, kMaxChannels> mUpOut;
  std::array<std::vector<T>, kMaxChannels> mScratch;
  Stage<Steep> mStage1;
  Stage<Mid> mStage2;
  Stage<Wide> mStage3;
};

} // namespace iplug
