// What zq-render writes: the same audio as a whole-buffer render, the input's encoding unless asked
// otherwise, and honest counts of what the output cannot hold.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "ZorvekQuindrelle.h"
#include "ZqRenderRun.h"
#include "host/PluginHost.h"

using namespace cli_test;

namespace
{

bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Samples come back interleaved, as many as asked for. The seed makes every run draw the same
// values. Each draw is rounded through float, so a 32-bit float file stores it exactly and reading
// it back gives the same double the in-process render starts from.
std::vector<double> Noise(int nSamples, double amplitude, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<double> samples(static_cast<size_t>(nSamples));
  for (double& s : samples)
    s = static_cast<float>(dist(rng)); // exact in a float file
  return samples;
}

/** The line of the summary that starts with `prefix` ("in:", "out:"). */
std::string SummaryLine(const std::string& out, const std::string& prefix)
{
  // The prefix is looked for anywhere in the text, not only at a line start, and the first hit
  // wins.
  const size_t at = out.find(prefix);
  // With no newline after the hit, find gives npos and substr runs to the end of the text. For
  // example, "in: x\nout: y" with "out:" gives "out: y".
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

} // namespace

TEST(ZqRenderAudio, StreamedRenderEqualsTheWholeBufferRender)
{
  struct Case
  {
    int nChannels;
    int blockSize;
    bool compensate;
  };
  // Block sizes of 64, 100, 512 and 8192 with 12345 frames: 12345 = 3·5·823, so every case ends on
  // a partial block, and 8192 leaves a long second block.
  const Case cases[] = {{2, 100, true}, {2, 512, false}, {1, 64, true}, {2, 8192, true}};
  constexpr int kFrames = 12345; // neither a whole number of blocks nor of the program's file chunks
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.nChannels << " channels, block " << c.blockSize
                                    << (c.compensate ? ", compensated" : ""));
    TempDir dir;
    const std::vector<double> samples = Noise(kFrames * c.nChannels, 0.5, 7);
    WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, c.nChannels, samples);
    // Hiss is off because its generator cannot be matched in this process. Double output keeps the
    // rendered values exactly, so the check below can compare with != rather than a tolerance.
    std::vector<std::string> args = {"--param", "Hiss=off", "--block", std::to_string(c.blockSize),
                                     "--bits",  "double",   "in.wav",  "out.wav"};
    // Put in front, so it stays among the options before the file names.
    if (c.compensate)
      args.insert(args.begin(), "--compensate");
    const RunResult result = RunProgram(dir.Path(), args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const SoundInfo output = ReadSound(dir / "out.wav");

    // The same instance in this process. The C library's generator, which draws the channels'
    // tolerances, starts unseeded in a new program, as after srand(1); the hiss has a generator of its
    // own that this process has already moved, so it is off in both.
    std::srand(1);
    PluginHost host;
    host.Prepare(48000, c.blockSize, c.nChannels);
    host.Plug().HostSetParameter(kHiss, 0.);
    host.Idle();
    AudioBuffer input;
    input.sampleRate = 48000;
    // Deinterleave the same samples: frame i of channel ch sits at i * nChannels + ch.
    input.channels.assign(static_cast<size_t>(c.nChannels), std::vector<double>(kFrames));
    for (int i = 0; i < kFrames; ++i)
      for (int ch = 0; ch < c.nChannels; ++ch)
        input.channels[static_cast<size_t>(ch)][static_cast<size_t>(i)] = samples[static_cast<size_t>(i * c.nChannels + ch)];
    // The comparison reads the whole-buffer render at i + latency, so with compensation output
    // frame i is matched against the frame latency samples later. Without compensation the offset
    // is 0.
    const int latency = c.compensate ? host.Plug().GetLatency() : 0;
    const AudioBuffer expected = host.Render(input, latency);

    // Checked first so the loop below never reads past the file's samples.
    ASSERT_EQ(output.samples.size(), static_cast<size_t>(kFrames * c.nChannels));
    int mismatches = 0;
    for (int i = 0; i < kFrames; ++i)
      for (int ch = 0; ch < c.nChannels; ++ch)
        mismatches += output.samples[static_cast<size_t>(i * c.nChannels + ch)] !=
                      expected.channels[static_cast<size_t>(ch)][static_cast<size_t>(i + latency)];
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ZqRenderAudio, OutputKeepsTheInputEncodingUnlessAsked)
{
  struct Case
  {
    int inputFormat;
    std::string output;
    std::vector<std::string> args;
    int expectedFormat;
    std::string says; // in the summary's "out:" line
  };
  // Without --bits the input's sample encoding is kept in the container the output name asks for.
  // Float into FLAC becomes 24-bit PCM, and --bits overrides either way.
  const Case cases[] = {
    {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "16-bit WAV"},
    {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "8-bit WAV"},
    {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"},
    {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "16-bit AIFF"},
    {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"},
    {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "64-bit float WAV"},
    {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"},
    {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--bits", "float"}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float"},
    {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav", {"--bits", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "16-bit WAV"},
    {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.aiff", {"--bits", "32"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_32, "32-bit AIFF"},
  };
  for (const Case& c : cases)
  {
    // The input format shows as its number, the libsndfile constant.
    SCOPED_TRACE(c.says + " from " + std::to_string(c.inputFormat));
    TempDir dir;
    // The input name has no extension, so only the file's contents carry its format.
    WriteSound(dir / "in", c.inputFormat, 44100, 2, Sine(4410, 0.25, 2, 997., 44100));
    std::vector<std::string> args = c.args;
    // File names follow the case's options; nothing else is added.
    args.insert(args.end(), {"in", c.output});
    const RunResult result = RunProgram(dir.Path(), args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadSound(dir / c.output).format, c.expectedFormat);
    EXPECT_TRUE(Contains(SummaryLine(result.out, "out:"), c.says)) << result.out;
    // A format that cannot keep the input's samples is named in a note.
    EXPECT_EQ(Contains(result.err, "FLAC holds"), c.inputFormat == (SF_FORMAT_WAV | SF_FORMAT_FLOAT) &&
                                                    c.output == "out.flac")
      << result.err;
  }
}

TEST(ZqRenderAudio, FloatWavHasTheFormatChunkOfNonPcmData)
{
  // 18 bytes with an empty extension: readers such as sox warn about the 16-byte chunk of plain PCM.
  TempDir dir;
  // A 16-bit input, so the float chunk comes from --bits and not from the input.
  WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(480, 0.25));
  ASSERT_EQ(RunProgram(dir.Path(), {"--bits", "float", "in.wav", "out.wav"}).exitCode, 0);
  const std::string bytes = ReadText(dir / "out.wav");
  // 38 bytes reach the extension size: the 12-byte RIFF header, 8 for the chunk's id and size,
  // then 18 chunk bytes starting at offset 20.
  ASSERT_GE(bytes.size(), 38u);
  EXPECT_EQ(bytes.substr(12, 4), "fmt ");
  // Little-endian 18, the chunk size that includes the two-byte extension size.
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x12\0\0\0", 4)) << "format chunk size";
  EXPECT_EQ(bytes.substr(20, 2), std::string("\x03\0", 2)) << "IEEE float";
  // At 20 + 16, just after the 16 bytes every format chunk has.
  EXPECT_EQ(bytes.substr(36, 2), std::string("\0\0", 2)) << "extension size";
}

TEST(ZqRenderAudio, SixteenBitsAreDitheredTheSameWayEveryTime)
{
  // A tone of 0.3 steps of 16 bits: plain rounding would write only zeros.
  TempDir dir;
  constexpr int kFrames = 48000;
  // One step of 16 bits is 1/32768, so this peak is 0.3 of a step.
  const std::vector<double> tone = Sine(kFrames, 0.3 / 32768., 1);
  WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 1, tone);
  // Hiss and Saturation are off so only the dither changes the tone.
  const std::vector<std::string> args = {"--param", "Hiss=off", "--param", "Saturation=off", "--compensate",
                                         "--bits",  "16",        "in.wav",  "a.wav"};
  ASSERT_EQ(RunProgram(dir.Path(), args).exitCode, 0);
  std::vector<std::string> again = args;
  again.back() = "b.wav";
  ASSERT_EQ(RunProgram(dir.Path(), again).exitCode, 0);
  // Two runs with the same arguments must give byte-identical files, so the dither is repeatable.
  EXPECT_EQ(ReadText(dir / "a.wav"), ReadText(dir / "b.wav"));

  const SoundInfo output = ReadSound(dir / "a.wav");
  ASSERT_EQ(output.samples.size(), tone.size());
  int nonZero = 0;
  double correlation = 0.;
  for (size_t i = 0; i < tone.size(); ++i)
  {
    nonZero += output.samples[i] != 0.;
    correlation += output.samples[i] * tone[i];
  }
  // More than a quarter of the 48000 frames, 12000, must be nonzero.
  EXPECT_GT(nonZero, kFrames / 4);
  // A positive sum of products shows the written samples follow the tone's sign more often than
  // not.
  EXPECT_GT(correlation, 0.) << "the dithered output carries the tone";
}

TEST(ZqRenderAudio, ClippingIsCountedWhereTheFormatCannotHoldTheValues)
{
  struct Case
  {
    std::string output;
    std::string bits;
    bool clips;
  };
  // 24-bit WAV and 16-bit FLAC are integer formats that stop at full scale. A float WAV keeps
  // larger values.
  const Case cases[] = {{"out.wav", "24", true}, {"out.flac", "16", true}, {"out.wav", "float", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.output + " " + c.bits);
    TempDir dir;
    WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, Sine(4800, 0.9));
    // Linking is off, so Output Gain=12 is not offset by a lower input gain. The float case
    // expects a peak above 1, so this gain carries the sine past full scale.
    const RunResult result = RunProgram(dir.Path(), {"--param", "Link IO Gain=off", "--param", "Output Gain=12", "--bits",
                                              c.bits, "in.wav", c.output});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Contains(result.err, "clipped"), c.clips) << result.err;
    EXPECT_EQ(Contains(SummaryLine(result.out, "out:"), "clipped samples"), c.clips) << result.out;
    double peak = 0.;
    for (const double s : ReadSound(dir / c.output).samples)
      peak = std::max(peak, std::fabs(s));
    // The peak passes 1 only where nothing clipped, that is, in the float file.
    EXPECT_EQ(peak > 1., !c.clips) << "a float file keeps what lies beyond full scale";
  }
}

TEST(ZqRenderAudio, NonFiniteSamplesAreCountedAndSilenceIsNamed)
{
  TempDir dir;
  std::vector<double> broken(480, 0.25);
  broken[10] = NAN;
  broken[20] = INFINITY;
  // Three non-finite samples among 477 finite ones of 0.25.
  broken[30] = -INFINITY;
  WriteSound(dir / "broken.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, broken);
  WriteSound(dir / "silent.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, std::vector<double>(480, 0.));

  const RunResult result = RunProgram(dir.Path(), {"--bits", "24", "broken.wav", "out.wav"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string in = SummaryLine(result.out, "in:");
  // The peak is taken over the finite samples: 20·log10(0.25) ≈ −12.04, shown as −12.0.
  EXPECT_TRUE(Contains(in, "peak -12.0 dBFS")) << in;
  EXPECT_TRUE(Contains(in, "3 non-finite samples")) << in;
  EXPECT_TRUE(Contains(SummaryLine(result.out, "out:"), "non-finite")) << result.out;
  // No infinity reaches a printed level.
  EXPECT_FALSE(Contains(result.out, "inf dBFS")) << result.out;

  const RunResult silent = RunProgram(dir.Path(), {"--param", "Hiss=off", "silent.wav", "out.wav"});
  ASSERT_EQ(silent.exitCode, 0) << silent.err;
  // An all-zero input is named silent rather than given a level in dBFS.
  EXPECT_TRUE(Contains(SummaryLine(silent.out, "in:"), "peak silent")) << silent.out;
}

TEST(ZqRenderAudio, InputThatEndsEarlyRendersWhatIsThereAndDamagedAudioFails)
{
  TempDir files;
  WriteSound(files / "whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.25));
  std::string flac = ReadText(files / "whole.flac");
  // The 36-bit frame count of the stream info block (after "fLaC" and the block header) at its maximum:
  // a reader that trusted it would reserve terabytes.
  flac[21] = static_cast<char>(flac[21] | 0x0F);
  // Bytes 22 to 25 are the count's low 32 bits. With the low nibble of byte 21 set above, all 36
  // bits are ones, 2^36 − 1 frames.
  flac.replace(22, 4, "\xff\xff\xff\xff");
  std::ofstream(files / "lying.flac", std::ios::binary) << flac;
  WriteSound(files / "whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.25));
  const std::string wav = ReadText(files / "whole.wav");
  // Half of a 4800-frame stereo 16-bit WAV. With a 44-byte header that is 19244 bytes. Half is
  // 9622, which leaves 9578 data bytes, or 2394 whole 4-byte frames, the count the cut.wav case
  // expects.
  std::ofstream(files / "cut.wav", std::ios::binary) << wav.substr(0, wav.size() / 2);
  // Two seconds whose middle is spoiled: the frames before decode, the decoder loses its way there.
  WriteSound(files / "long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, Sine(96000, 0.25));
  const std::string longFlac = ReadText(files / "long.flac");
  std::string spoiled = longFlac;
  // 64 bytes from the middle are flipped by XOR, so frames before them still decode.
  for (size_t i = spoiled.size() / 2; i < spoiled.size() / 2 + 64; ++i)
    spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);
  std::ofstream(files / "spoiled.flac", std::ios::binary) << spoiled;
  // Cut inside a frame: the last frame cannot be decoded.
  std::ofstream(files / "cut.flac", std::ios::binary) << longFlac.substr(0, longFlac.size() / 2);

  struct Case
  {
    std::string input;
    int exitCode;
    std::string says;
  };
  // Input that merely ends early exits 0 with a warning. A decoder error exits 1 and reports how
  // far it got.
  const Case cases[] = {
    {"lying.flac", 0, "' ends after 4800 frames"},
    {"cut.wav", 0, "' is cut short: it holds 2394 frames, less audio than the 4800 frames its header announces"},
    {"spoiled.flac", 1, "': decoder error after "},
    {"cut.flac", 1, "': decoder error after "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.input);
    TempDir dir;
    const std::string input = (files / c.input).string();
    // The input is given by its full path, so the working folder holds only what the program
    // writes.
    const RunResult result = RunProgram(dir.Path(), {input, "out.wav"});
    ASSERT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_TRUE(Contains(result.err, "'" + input + c.says)) << result.err;
    if (c.exitCode != 0)
    {
      // A failure reports how many of the 96000 frames of long.flac it reached.
      EXPECT_TRUE(Contains(result.err, " of 96000 frames (")) << result.err;
      // A failed render leaves the working folder empty: no output and no partial file.
      EXPECT_TRUE(Listing(dir.Path()).empty());
      continue;
    }
    EXPECT_TRUE(Contains(result.err, "warning: ")) << result.err;
    const SoundInfo output = ReadSound(dir / "out.wav");
    EXPECT_GT(output.samples.size(), 0u);
    // At most the 4800 stereo frames the undamaged files held, 9600 samples.
    EXPECT_LE(output.samples.size(), 4800u * 2u);
  }
}

TEST(ZqRenderAudio, ALaterParamThatMovesAnEarlierOneIsNoted)
{
  TempDir dir;
  WriteSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(480, 0.25));
  // Input Gain is set first, then Output Gain=-3 with linking on moves it from 6 dB to 3 dB, and a
  // note reports this.
  const RunResult linked = RunProgram(dir.Path(), {"--param", "Input Gain=6", "--param", "Output Gain=-3", "in.wav", "o.wav"});
  ASSERT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_TRUE(Contains(linked.err, "note: --param \"Output Gain=-3\" moved \"Input Gain\" from 6.0 dB to 3.0 dB"))
    << linked.err;

  const RunResult unlinked = RunProgram(dir.Path(), {"--param", "Link IO Gain=off", "--param", "Input Gain=6", "--param",
                                              "Output Gain=-3", "in.wav", "o.wav"});
  ASSERT_EQ(unlinked.exitCode, 0) << unlinked.err;
  // Unlinked, Output Gain moves nothing else, so no note appears.
  EXPECT_FALSE(Contains(unlinked.err, "note:")) << unlinked.err;
}

TEST(ZqRenderAudio, StandardInputEndOfOptionsDemoAndSavesAlone)
{
  TempDir dir;
  WriteSound(dir / "-in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Sine(4800, 0.25));

  // "-" reads the input from standard input; 4800 stereo frames are 9600 samples.
  const RunResult piped = RunProgram(dir.Path(), {"-", "piped.wav"}, {.stdinPath = (dir / "-in.wav").string()});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(ReadSound(dir / "piped.wav").samples.size(), 9600u);

  // After "--" a name starting with a dash is read as a file, and it renders to the same bytes as
  // the piped run.
  const RunResult named = RunProgram(dir.Path(), {"--", "-in.wav", "named.wav"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(ReadText(dir / "named.wav"), ReadText(dir / "piped.wav"));

  // With no input or output names, only the state and the preset are saved.
  const RunResult saves = RunProgram(dir.Path(), {"--param", "Age=20", "--save-state", "s.json", "--save-preset", "p.fxp"});
  EXPECT_EQ(saves.exitCode, 0) << saves.err;
  EXPECT_TRUE(Contains(ReadText(dir / "s.json"), R"({"name":"Age","value":20.0})"));
  EXPECT_EQ(ReadText(dir / "p.fxp").size(), 128u);

  TempDir demo;
  // With no arguments at all, the program writes a demo input and its render into the working
  // folder, and nothing else.
  const RunResult result = RunProgram(demo.Path(), {});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Listing(demo.Path()), (std::vector<std::string>{"zq-demo-input.wav", "zq-demo-output.wav"}));
}
