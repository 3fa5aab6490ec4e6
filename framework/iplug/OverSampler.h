#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#else
#error "OverSampler flushes subnormals through the SSE control register: x86-64 only"
#endif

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
 *  Through the up/down path, with the band 0..20 kHz at 44.1 kHz and up (0..0.4535 of the host
 *  rate below): ripple far below 0.001 dB; everything that folds onto the band >= 104 dB down;
 *  delay at 1 kHz 3.74 host samples at 2x, 4.56 at 4x and 4.75 at 8x, against reported
 *  latencies of 4, 5 and 5. The delays sit below the latencies because the impulse response
 *  peaks about half a sample after the low-frequency delay: broadband audio then lines up best
 *  at the latency too. tools/halfband_design.py computes the coefficients and these figures.
 *
 *  The filters run with flush-to-zero and denormals-are-zero, restored around the function.
 *  Buffers and state are always sized for two channels. Reset and SetOverSampling allocate and
 *  run on the thread that resets the plug-in; ProcessBlock allocates nothing and runs on the
 *  audio thread, never at the same time as a reset. */
template <typename T = double>
class OverSampler
{
public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kDefaultBlockSize = 512;

  /** Only block processing exists; the channel counts may not exceed kMaxChannels. Prepared
   *  for blocks of kDefaultBlockSize samples. */
  OverSampler(EFactor factor = EFactor::kNone, [[maybe_unused]] bool blockProcessing = true,
              [[maybe_unused]] int nInChannels = 1, [[maybe_unused]] int nOutChannels = 1)
    : mFactor(factor)
  {
    assert(blockProcessing);
    assert(nInChannels <= kMaxChannels && nOutChannels <= kMaxChannels);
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
    const std::size_t upFrames = static_cast<std::size_t>(GetRate()) * static_cast<std::size_t>(mBlockSize);
    for (std::size_t c = 0; c < kMaxChannels; c++)
    {
      mUpIn[c].assign(upFrames, T(0));
      mUpOut[c].assign(upFrames, T(0));
    }
    mSteep = {};
    mMid = {};
    mWide = {};
    mLastOut = Lanes{};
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
      for (std::size_t c = 0; c < static_cast<std::size_t>(nIn); c++)
        in[c] = inputs[c] + start;
      for (std::size_t c = 0; c < static_cast<std::size_t>(nOut); c++)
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
  // kBranch1 on the odd one. Steep (host rate to 2x, for 4x and 8x) stops from 0.27324 of its
  // high rate, 104 dB; Mid (to 2x at 88.2 kHz and up, otherwise 2x to 4x) from 0.38662,
  // 125 dB; Wide (4x to 8x) from 0.44331, 140 dB.
  struct Steep
  {
    static constexpr std::array<T, 4> kBranch0 = {
      0.037404163734862016,
      0.2815814138986375,
      0.5847716366706005,
      0.8347668899007884,
    };
    static constexpr std::array<T, 4> kBranch1 = {
      0.13949576296583183,
      0.43656222300697883,
      0.7173336952127005,
      0.9443732324360085,
    };
  };
  struct Mid
  {
    static constexpr std::array<T, 2> kBranch0 = {
      0.040052451791761284,
      0.3813659932915528,
    };
    static constexpr std::array<T, 2> kBranch1 = {
      0.16283701794271752,
      0.737774525066031,
    };
  };
  struct Wide
  {
    static constexpr std::array<T, 2> kBranch0 = {
      0.055237741537063775,
      0.6452305542617228,
    };
    static constexpr std::array<T, 1> kBranch1 = {
      0.24150768886554771,
    };
  };

  // Channel 0 and channel 1 side by side, so that one vector operation filters both.
  using Lanes [[gnu::vector_size(kMaxChannels * sizeof(T))]] = T;

  /** History of one polyphase pair: h0[0] is branch 0's last input, h0[k] the last output of
   *  its section k (likewise h1). `held` is the odd sample an even-phase decimator keeps for
   *  branch 1 until the next frame. */
  template <class Design>
  struct PairState
  {
    // C arrays: a vector type loses its vector attribute as a template argument
    Lanes h0[Design::kBranch0.size() + 1]{};
    Lanes h1[Design::kBranch1.size() + 1]{};
    Lanes held{};

    bool isFinite() const
    {
      Lanes sum = held;
      for (const Lanes& h : h0)
        sum += h;
      for (const Lanes& h : h1)
        sum += h;
      return std::isfinite(sum[0] + sum[1]);
    }
  };

  template <class Design>
  struct Stage
  {
    PairState<Design> up;
    PairState<Design> down;

    void mendNonFinite()
    {
      if (!up.isFinite())
        up = {};
      if (!down.isFinite())
        down = {};
    }
  };

  /** Flush-to-zero and denormals-are-zero for the lifetime of the object, then the caller's
   *  setting again. No subnormal is computed or read inside, and the filters stay exactly odd
   *  (-x gives -y, so phase inversion around them is exact), which an added offset would not. */
  class FlushDenormals
  {
  public:
    FlushDenormals() noexcept
      : mSaved(_mm_getcsr())
    {
      _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }

    ~FlushDenormals()
    {
      std::atomic_signal_fence(std::memory_order_seq_cst);
      _mm_setcsr(mSaved);
    }

    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    const unsigned mSaved;
  };

  /** A cascade of first-order all-pass sections (a + z^-2) / (1 + a z^-2), run at the stage's
   *  low rate: y = a (x - y1) + x1. */
  template <std::size_t N>
  [[gnu::always_inline]] static Lanes allpassChain(const std::array<T, N>& a, Lanes (&h)[N + 1],
                                                  Lanes x)
  {
    for (std::size_t k = 0; k < N; k++)
    {
      const Lanes y = a[k] * (x - h[k + 1]) + h[k];
      h[k] = x;
      x = y;
    }
    h[N] = x;
    return x;
  }

  /** 2x interpolation of one sample: the even output is branch 0, the odd one branch 1, both fed
   *  with the input (the zero-stuffed samples drop out of the polyphase form). */
  template <class Design>
  [[gnu::always_inline]] static void upStep(PairState<Design>& s, Lanes x, Lanes* out)
  {
    out[0] = allpassChain(Design::kBranch0, s.h0, x);
    out[1] = allpassChain(Design::kBranch1, s.h1, x);
  }

  /** 2x decimation of one frame. The even phase keeps the output at high-rate time 2m; the odd
   *  phase keeps it at 2m + 1, one high-rate sample less delay with the same rejection. */
  template <class Design, bool kOddPhase>
  [[gnu::always_inline]] static Lanes downStep(PairState<Design>& s, Lanes even, Lanes odd)
  {
    if constexpr (kOddPhase)
    {
      const Lanes y0 = allpassChain(Design::kBranch0, s.h0, odd);
      return T(0.5) * (y0 + allpassChain(Design::kBranch1, s.h1, even));
    }
    const Lanes y0 = allpassChain(Design::kBranch0, s.h0, even);
    const Lanes y = T(0.5) * (y0 + allpassChain(Design::kBranch1, s.h1, s.held));
    s.held = odd;
    return y;
  }

  /** Two channels of one sample as lanes. Adding zero turns a subnormal into zero (denormals
   *  are zero here), so that none enters a history. */
  template <int NCh>
  [[gnu::always_inline]] static Lanes load(const T* x0, const T* x1, int i)
  {
    return Lanes{x0[i], NCh == 2 ? x1[i] : T(0)} + T(0);
  }

  /** Interpolates n host frames of the first NCh channels of in into mUpIn, all stages of the
   *  factor in one pass per sample so that their recursions overlap. */
  template <int NCh, EFactor kFactor>
  void upsample(const std::array<T*, kMaxChannels>& in, int n)
  {
    constexpr int kRate = 1 << static_cast<int>(kFactor);
    const FlushDenormals flush;
    T* const up0 = mUpIn[0].data();
    T* const up1 = mUpIn[1].data();
    auto steep = mSteep.up;
    auto mid = mMid.up;
    auto wide = mWide.up;
    for (int i = 0; i < n; i++)
    {
      const Lanes x = load<NCh>(in[0], in[1], i);
      Lanes u[static_cast<std::size_t>(kRate)];
      if constexpr (kFactor == EFactor::k2x)
      {
        upStep(mid, x, u);
      }
      else
      {
        Lanes v[2];
        upStep(steep, x, v);
        upStep(mid, v[0], u);
        upStep(mid, v[1], u + 2);
        if constexpr (kFactor == EFactor::k8x)
        {
          Lanes w[4];
          std::copy(u, u + 4, w);
          for (int j = 0; j < 4; j++)
            upStep(wide, w[j], u + 2 * j);
        }
      }
      for (int j = 0; j < kRate; j++)
      {
        up0[kRate * i + j] = u[j][0];
        if constexpr (NCh == 2)
          up1[kRate * i + j] = u[j][1];
      }
    }
    mSteep.up = steep;
    mMid.up = mid;
    mWide.up = wide;
  }

  /** Decimates the first NCh channels of mUpOut into n host frames of out. The decimator phases
   *  and, at 2x, one host sample of delay set the delays given in the class comment. */
  template <int NCh, EFactor kFactor>
  void downsample(const std::array<T*, kMaxChannels>& out, int n)
  {
    constexpr int kRate = 1 << static_cast<int>(kFactor);
    const FlushDenormals flush;
    const T* const up0 = mUpOut[0].data();
    const T* const up1 = mUpOut[1].data();
    auto steep = mSteep.down;
    auto mid = mMid.down;
    auto wide = mWide.down;
    Lanes lastOut = mLastOut;
    for (int m = 0; m < n; m++)
    {
      Lanes u[static_cast<std::size_t>(kRate)];
      for (int j = 0; j < kRate; j++)
        u[j] = load<NCh>(up0, up1, kRate * m + j);
      Lanes y;
      if constexpr (kFactor == EFactor::k2x)
      {
        y = lastOut;
        lastOut = downStep<Mid, false>(mid, u[0], u[1]);
      }
      else if constexpr (kFactor == EFactor::k4x)
      {
        const Lanes v0 = downStep<Mid, false>(mid, u[0], u[1]);
        const Lanes v1 = downStep<Mid, false>(mid, u[2], u[3]);
        y = downStep<Steep, true>(steep, v0, v1);
      }
      else
      {
        Lanes w[4];
        for (int j = 0; j < 4; j++)
          w[j] = downStep<Wide, true>(wide, u[2 * j], u[2 * j + 1]);
        const Lanes v0 = downStep<Mid, true>(mid, w[0], w[1]);
        const Lanes v1 = downStep<Mid, true>(mid, w[2], w[3]);
        y = downStep<Steep, true>(steep, v0, v1);
      }
      out[0][m] = y[0];
      if constexpr (NCh == 2)
        out[1][m] = y[1];
    }
    mSteep.down = steep;
    mMid.down = mid;
    mWide.down = wide;
    mLastOut = lastOut;
  }

  template <int NCh>
  void upsample(const std::array<T*, kMaxChannels>& in, int n)
  {
    switch (mFactor)
    {
      case EFactor::k2x: upsample<NCh, EFactor::k2x>(in, n); break;
      case EFactor::k4x: upsample<NCh, EFactor::k4x>(in, n); break;
      case EFactor::k8x: upsample<NCh, EFactor::k8x>(in, n); break;
      case EFactor::kNone: break;
    }
  }

  template <int NCh>
  void downsample(const std::array<T*, kMaxChannels>& out, int n)
  {
    switch (mFactor)
    {
      case EFactor::k2x: downsample<NCh, EFactor::k2x>(out, n); break;
      case EFactor::k4x: downsample<NCh, EFactor::k4x>(out, n); break;
      case EFactor::k8x: downsample<NCh, EFactor::k8x>(out, n); break;
      case EFactor::kNone: break;
    }
  }

  template <typename Func>
  void processPiece(const std::array<T*, kMaxChannels>& in, const std::array<T*, kMaxChannels>& out,
                    int n, int nIn, int nOut, Func& func)
  {
    if (nIn == 2)
      upsample<2>(in, n);
    else if (nIn == 1)
      upsample<1>(in, n);

    const int rate = GetRate();
    for (int j = 0; j < rate; j++)
    {
      std::array<T*, kMaxChannels> upIn{};
      std::array<T*, kMaxChannels> upOut{};
      for (std::size_t c = 0; c < kMaxChannels; c++)
      {
        upIn[c] = c < static_cast<std::size_t>(nIn) ? mUpIn[c].data() + j * n : nullptr;
        upOut[c] = c < static_cast<std::size_t>(nOut) ? mUpOut[c].data() + j * n : nullptr;
      }
      func(upIn.data(), upOut.data(), n);
    }

    if (nOut == 2)
      downsample<2>(out, n);
    else if (nOut == 1)
      downsample<1>(out, n);
  }

  /** A block with NaN or infinite samples leaves non-finite histories; clearing them here lets
   *  the next block come out finite again. */
  void mendNonFinite()
  {
    mSteep.mendNonFinite();
    mMid.mendNonFinite();
    mWide.mendNonFinite();
    if (!std::isfinite(mLastOut[0] + mLastOut[1]))
      mLastOut = Lanes{};
  }

  EFactor mFactor;
  int mBlockSize = 0;
  std::array<std::vector<T>, kMaxChannels> mUpIn;
  std::array<std::vector<T>, kMaxChannels> mUpOut;
  Stage<Steep> mSteep;
  Stage<Mid> mMid;
  Stage<Wide> mWide;
  Lanes mLastOut{}; // the 2x output waiting one host sample
};

} // namespace iplug
