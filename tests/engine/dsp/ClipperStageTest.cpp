/*
 * Feeds ClipperStage synthetic signals and checks the audio it writes and the state it reports
 * against closed-form values, reference biquads or a second stage run beside it. Many tests go
 * through a small rig that cuts a signal into host blocks; the stage keeps its filter and detector
 * memory between runs, so consecutive runs on one rig form one continuous signal. Audio buffers
 * hold the oversampling factor times as many samples as the ceiling, drive and compensation
 * arrays, which have one entry per host sample. Processing is in place, so tests that need the
 * input afterwards copy it first.
 */
#include "engine/dsp/ClipperStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr int hardMode = ClipCurves::hard;
constexpr int tapeMode = ClipCurves::tape;
constexpr int diodeMode = ClipCurves::diode;
constexpr int crushMode = ClipCurves::crush;

// One stage with its per-sample arrays; runs whole signals in host blocks.
struct StageRig
{
    ClipperStage stage;
    // Tests edit this snapshot before calling run, which hands it unchanged to the stage with each
    // block.
    DeveloperSnapshot dev;
    // Host rate before oversampling; the stage is given this value times factor, both in prepare
    // and in process.
    float rate;
    int factor = 1;
    bool dualMono = false;
    // Refilled for each block, so after run they describe the last block alone. Index 0 is the
    // first sample of the signal only when the signal fits in one block.
    std::vector<float> ceiling, drive, compensation;

    explicit StageRig (int mode, float hostRate = 44100.0f, int oversampling = 1)
        : rate (hostRate), factor (oversampling)
    {
        stage.prepare (hostRate * (float) oversampling, mode);
    }

    // Processes left (and right, when given) in place, hostBlock host samples at a time.
    void run (std::vector<float>& left, std::vector<float>* right, float ceilingValue, float driveValue,
              int hostBlock = 256)
    {
        // Integer division: samples left over after the last complete host sample are not
        // processed.
        const int hostTotal = (int) left.size() / factor;
        for (int start = 0; start < hostTotal; start += hostBlock)
        {
            // The last block may be shorter than hostBlock, so signal lengths need not be
            // multiples of it.
            const int n = std::min (hostBlock, hostTotal - start);
            ceiling.assign ((size_t) n, ceilingValue);
            drive.assign ((size_t) n, driveValue);
            // No gain can be negative, so an entry the stage fails to write stays recognisable.
            compensation.assign ((size_t) n, -1.0f);
            // Offsets advance by factor because the audio is oversampled while start counts host
            // samples. With factor 4 and start 256, the block begins at audio sample 1024.
            float* chans[] = { left.data() + start * factor, right != nullptr ? right->data() + start * factor : nullptr };
            stage.process (chans, right != nullptr ? 2 : 1, factor, n, rate * (float) factor, ceiling.data(),
                           drive.data(), compensation.data(), dualMono, dev);
        }
    }
};

std::vector<float> sine (int length, float amplitude, float hz, float rate, float offset = 0.0f)
{
    std::vector<float> s ((size_t) length);
    // The phase is computed afresh in double for each sample, so long signals gather no
    // accumulated phase error.
    for (int n = 0; n < length; ++n)
        s[(size_t) n] = offset + amplitude * (float) std::sin (2.0 * M_PI * hz * n / rate);
    return s;
}
} // namespace

//==============================================================================
TEST (ClipperStage, LoudnessCompensationPerModeAtFullDrive)
{
    // Linear gains indexed by mode. Entry 0 is -4.7 dB, since 10^(-4.7/20) = 0.5821; entry 5 is
    // above one, +0.7 dB, so compensation can also raise the level.
    const float expected[ClipperStage::numModes] = { 0.5821032f, 0.5688529f, 0.6606934f, 0.4570882f, 0.7673615f,
                                                     1.0839269f, 0.5559043f, 0.5821032f, 0.3736801f, 0.9660509f };
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
    {
        SCOPED_TRACE (mode);
        StageRig rig (mode);
        auto signal = sine (64, 0.5f, 440.0f, 44100.0f);
        rig.run (signal, nullptr, 1.0f, 1.0f);
        EXPECT_NEAR (rig.compensation[0], expected[mode], 1e-6f);
        // With constant drive the first and last samples of the block must agree exactly, so the
        // gain has no fade-in after prepare.
        EXPECT_EQ (rig.compensation[63], rig.compensation[0]);
    }
}

TEST (ClipperStage, LoudnessCompensationFollowsDriveTrimAndSwitch)
{
    struct Row
    {
        const char* what;
        float drive;
        float trim, gain;
        bool driveOn;
        float expected;
    };
    // The decibel value is scaled before it is converted to a gain. At drive 0.5 the share is
    // 0.45, so -6 dB becomes -2.7 dB and a gain of 0.733. In the second row trim and mode gain add
    // up first: -4 + 2.5 = -1.5 dB, a gain of 0.841.
    const Row rows[] = {
        { "half wet share of the trim", 0.5f, -6.0f, 0.0f, true, std::pow (10.0f, 0.45f * -6.0f / 20.0f) },
        { "mode gain adds to the trim", 1.0f, -4.0f, 2.5f, true, std::pow (10.0f, -1.5f / 20.0f) },
        { "no drive, no compensation", 0.0f, -12.0f, 0.0f, true, 1.0f },
        { "DRIVE switch off", 1.0f, -12.0f, 0.0f, false, 1.0f },
        { "far below -100 dB mutes", 1.0f, -150.0f, 0.0f, true, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        StageRig rig (hardMode);
        rig.dev.modeTrim[hardMode] = r.trim;
        rig.dev.modeGain[hardMode] = r.gain;
        rig.dev.toggles[devDrive] = r.driveOn;
        auto signal = sine (32, 0.1f, 440.0f, 44100.0f);
        rig.run (signal, nullptr, 1.0f, r.drive);
        EXPECT_NEAR (rig.compensation[31], r.expected, 1e-6f);
    }
}

// One second of zeros tells whether a curve with a bias or memory produces output of its own. Two
// drives are tried, so both a partial and a full wet share are covered.
TEST (ClipperStage, SilenceStaysSilenceInEveryMode)
{
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
        for (float d : { 0.3f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << " drive " << d);
            StageRig rig (mode);
            std::vector<float> left (44100, 0.0f), right (44100, 0.0f);
            rig.run (left, &right, 1.0f, d);
            float peak = 0.0f;
            for (size_t n = 0; n < left.size(); ++n)
                peak = std::max ({ peak, std::fabs (left[n]), std::fabs (right[n]) });
            if (mode == crushMode)
            {
                // Its memory term settles onto the bias point first; the DC blocker
                // and the output high-pass keep that start far below hearing.
                EXPECT_LT (peak, 5e-3f);
                EXPECT_LT (std::fabs (left.back()), 1e-6f);
            }
            else
            {
                // Exact zero is demanded here: even a rounding residue from a bias that is added
                // and then subtracted would fail.
                EXPECT_EQ (peak, 0.0f);
            }
            EXPECT_EQ (rig.stage.getGainReductionDbL(), 0.0f);
        }
}

TEST (ClipperStage, StaysFiniteAndUnderTheCeilingWhateverComesIn)
{
    // The fixed seed makes a failing trial repeatable. All random values come from this one
    // generator, so adding, removing or reordering a draw changes the settings and signals of what
    // follows.
    std::mt19937 rng (20240611u);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto uniform = [&] (float lo, float hi) { return lo + (hi - lo) * unit (rng); };
    const float extremes[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -1.0e9f, 1.0e9f };
    // About one draw in ten replaces the ordinary value with NaN, infinity or a huge number, so a
    // setting has to be made usable inside the stage before it reaches a filter design or a gain.
    const auto devValue = [&] (float lo, float hi) {
        return unit (rng) < 0.1f ? extremes[rng() % 4] : uniform (lo, hi);
    };
    const float rates[] = { 44100.0f, 48000.0f, 96000.0f, 192000.0f };
    const int factors[] = { 1, 2, 4 };

    for (int trial = 0; trial < 120; ++trial)
    {
        SCOPED_TRACE (trial);
        const int mode = (int) (rng() % 10);
        const int factor = factors[rng() % 3];
        StageRig rig (mode, rates[rng() % 4], factor);
        rig.dualMono = (rng() & 1) != 0;
        const bool stereo = (rng() & 1) != 0;
        for (auto&& t : rig.dev.toggles)
            t = (rng() & 1) != 0;
        rig.dev.exciterAmount = devValue (0.0f, 1.0f);
        rig.dev.rectifierAmount = devValue (0.0f, 0.5f);
        rig.dev.transientAmount = devValue (0.0f, 4.0f);
        rig.dev.stereoMismatch = devValue (0.0f, 0.05f);
        rig.dev.saturationPush = devValue (0.0f, 8.0f);
        rig.dev.preLowCut = devValue (0.0f, 500.0f);
        rig.dev.postLowCut = devValue (0.0f, 500.0f);
        rig.dev.modeGain[(size_t) mode] = devValue (-6.0f, 6.0f);
        rig.dev.modeTrim[(size_t) mode] = devValue (-12.0f, 6.0f);
        rig.dev.modeEq[(size_t) mode] = devValue (1.0f, 5.0f);

        const int hostLength = 2048;
        std::vector<float> left ((size_t) (hostLength * factor)), right (left.size());
        for (size_t n = 0; n < left.size(); ++n)
        {
            // Stretches of 150 loud samples alternate with 150 at a hundredth of the level, which
            // keeps the level detector moving between attack and release.
            left[n] = uniform (-100.0f, 100.0f) * (n % 300 < 150 ? 1.0f : 0.01f);
            // A slow sine far above the ceiling with a full negative spike at multiples of 97. Its
            // frequency grows with the trial number, so the trials differ in slope as well.
            right[n] = (n % 97 == 0) ? -100.0f : 80.0f * (float) std::sin (0.001 * (double) n * (double) (trial + 1));
        }
        if (trial % 10 == 0)
        {
            // Placed early in the buffer, so a bad value that entered a filter or the envelope
            // would still show in the samples that follow.
            left[17] = std::numeric_limits<float>::quiet_NaN();
            right[40] = -std::numeric_limits<float>::infinity();
        }

        // Drive and ceiling move per host sample, the ceiling sometimes to its floor.
        for (int start = 0; start < hostLength; start += 512)
        {
            // The stage is called directly because run can supply just one ceiling and one drive
            // for a whole signal. Four calls of 512 host samples let drive climb from 0 to
            // 2047/2048 without restarting at a block boundary.
            std::vector<float> ceiling (512), drive (512), compensation (512);
            for (int i = 0; i < 512; ++i)
            {
                ceiling[(size_t) i] = (trial % 7 == 0) ? 0.0f : uniform (0.05f, 1.0f);
                drive[(size_t) i] = (float) (start + i) / (float) hostLength;
            }
            float* chans[] = { left.data() + start * factor, right.data() + start * factor };
            rig.stage.process (chans, stereo ? 2 : 1, factor, 512, rig.rate * (float) factor, ceiling.data(),
                               drive.data(), compensation.data(), rig.dualMono, rig.dev);
            for (int j = 0; j < 512 * factor; ++j)
            {
                // Audio sample j belongs to host sample j / factor; with factor 4, sample 7 is
                // held to ceiling 1. A requested ceiling of zero counts as minCeiling, so the
                // bound is never zero in the trials that ask for it.
                const float c = std::max (ceiling[(size_t) (j / factor)], ClipperStage::minCeiling);
                for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
                {
                    const float out = chans[ch][j];
                    ASSERT_TRUE (std::isfinite (out)) << "mode " << mode << " sample " << j;
                    // There is no tolerance: the ceiling is a hard bound, and even one rounding
                    // step above it fails.
                    ASSERT_LE (std::fabs (out), c) << "mode " << mode << " sample " << j;
                }
            }
            const float grL = rig.stage.getGainReductionDbL(), grR = rig.stage.getGainReductionDbR();
            // Both readings must stay in range after a mono block too. Written as a positive range
            // test, the condition is false for NaN, so it catches that as well.
            ASSERT_TRUE (grL >= -60.0f && grL <= 0.0f);
            ASSERT_TRUE (grR >= -60.0f && grR <= 0.0f);
        }
    }
}

//==============================================================================
TEST (ClipperStage, ZeroDrivePassesTheSignalApartFromClampLowCutsAndHighPass)
{
    // Low-cut frequencies in Hz. Zero leaves a cut out, and so does 4.99 in the last row, just
    // under the threshold used by the reference below.
    struct Row
    {
        int mode;
        float pre, post;
    };
    const Row rows[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 },    { 5, 0, 0 },
                         { 6, 0, 0 }, { 7, 0, 0 }, { 8, 0, 0 }, { 9, 0, 0 }, { 0, 120, 0 }, { 6, 0, 60 },
                         { 5, 4.99f, 300 } };
    const float rate = 44100.0f, c = 0.8f;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "mode " << r.mode << " pre " << r.pre << " post " << r.post);
        StageRig rig (r.mode, rate);
        rig.dev.preLowCut = r.pre;
        rig.dev.postLowCut = r.post;
        // Mostly below the ceiling, with a stretch above it that only the clamp may touch.
        auto left = sine (8192, 0.7f, 60.0f, rate, 0.05f);
        // The sine peaks at 0.75, below the ceiling of 0.8; times 1.6 it reaches 1.2, so this
        // stretch gets clamped.
        for (size_t n = 3000; n < 3400; ++n)
            left[n] *= 1.6f;
        auto input = left;
        // Blocks of 128 make 64 calls for the 8192 samples, so filter memory that was lost between
        // calls would break the comparison.
        rig.run (left, nullptr, c, 0.0f, 128);

        // Reference chain built by hand. Its order matters because the clamp is not linear: pre
        // cut, division by the ceiling, the mode's high-pass where it has one, clamp to ±1, back
        // to full scale, post cut, final clamp.
        Biquad pre, post, highPass;
        // Keeps the design frequency between 5 Hz and 0.45 of the rate, 19845 Hz here. The filters
        // are designed even for rows that skip them, and a frequency of zero would be no usable
        // design.
        const auto cut = [rate] (float f) { return std::min (std::max ((double) f, 5.0), 0.45 * rate); };
        pre.design (Biquad::Type::highPass, rate, cut (r.pre), 0.707);
        post.design (Biquad::Type::highPass, rate, cut (r.post), 0.707);
        highPass.design (Biquad::Type::highPass, rate, 15.0, 0.707);
        const bool usesHighPass = ClipperStage::usesModeHighPass (r.mode);
        for (size_t n = 0; n < input.size(); ++n)
        {
            float x = input[n];
            if (r.pre >= 4.999f)
                x = (float) pre.process (x);
            float y = x / c;
            if (usesHighPass)
                y = (float) highPass.process (y);
            float out = std::min (std::max (y, -1.0f), 1.0f) * c;
            if (r.post >= 4.999f)
                out = (float) post.process (out);
            // The post cut can overshoot when a clamped stretch starts or ends, so its output is
            // limited to the ceiling once more.
            out = std::min (std::max (out, -c), c);
            ASSERT_NEAR (left[n], out, 2e-6f) << "sample " << n;
        }
    }
}

TEST (ClipperStage, TwiceTheCeilingReportsSixDecibelsOfReduction)
{
    struct Row
    {
        const char* what;
        int channels;
        bool dualMono;
        float left, right;
        float grL, grR;
    };
    // 20 log10 (0.5 / 1.0), a level of 1.0 held to a ceiling of 0.5. The negative inputs in the
    // rows show that the absolute level counts.
    const float six = -6.0206f;
    // A mono block reports its reduction on both sides. In plain stereo the side that stays under
    // the ceiling still reads zero, so the readings are per channel even when the channels are
    // linked.
    const Row rows[] = {
        { "mono", 1, false, 1.0f, 0.0f, six, six },
        { "stereo, left over", 2, false, -1.0f, 0.2f, six, 0.0f },
        { "stereo, right over", 2, false, 0.1f, 1.0f, 0.0f, six },
        { "dual mono, both over", 2, true, 1.0f, -1.0f, six, six },
    };
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
        for (const auto& r : rows)
        {
            SCOPED_TRACE (testing::Message() << r.what << ", mode " << mode);
            StageRig rig (mode);
            rig.dualMono = r.dualMono;
            // One sample per channel, so the full reduction has to be reported at once. A first
            // sample loses about 0.013 dB in a 15 Hz high-pass, so a level measured behind that
            // filter would miss the 0.001 dB tolerance.
            std::vector<float> left { r.left }, right { r.right };
            rig.run (left, r.channels == 2 ? &right : nullptr, 0.5f, 0.0f);
            EXPECT_NEAR (rig.stage.getGainReductionDbL(), r.grL, 1e-3f);
            EXPECT_NEAR (rig.stage.getGainReductionDbR(), r.grR, 1e-3f);
            EXPECT_LE (std::fabs (left[0]), 0.5f);
        }
}

//==============================================================================
namespace
{
// "Diode" at zero drive on a DC level: the output is the 15 Hz high-pass alone,
// settled to nothing after a second.
StageRig settledDiode()
{
    StageRig rig (diodeMode);
    std::vector<float> dc (44100, 0.5f);
    rig.run (dc, nullptr, 1.0f, 0.0f);
    // Confirms the starting point: the callers tell old filter state from new by the old one
    // giving nearly nothing on this DC level.
    EXPECT_NEAR (dc.back(), 0.0f, 1e-4f);
    return rig;
}
} // namespace

TEST (ClipperStage, DiodeToCrushCrossfadesTheHighPassOverFourMilliseconds)
{
    StageRig rig = settledDiode();
    const int fadeLength = 176; // round (0.004 * 44100)
    ASSERT_EQ (rig.stage.getCrossfadeLength(), fadeLength);

    // Two crossfaded changes: the second fades back into the set the first one
    // left behind, which must start cleared like the first.
    for (int mode : { crushMode, (int) ClipCurves::fet })
    {
        SCOPED_TRACE (mode);
        // The new mode is set first and resetModeState follows, before any audio runs. The active
        // set is read after both calls and serves as the reference for the swap checked further
        // down.
        rig.stage.setClipMode (mode);
        rig.stage.resetModeState();
        const int setBefore = rig.stage.getActiveHighPassSet();

        Biquad fresh; // what the new state set must produce: a high-pass started at the switch
        fresh.design (Biquad::Type::highPass, 44100.0, 15.0, 0.707);
        std::vector<float> out;
        for (int n = 0; n < 1000; ++n)
        {
            std::vector<float> x { 0.5f };
            // A block size of one lets the crossfade flag be read after each sample, and shows
            // that the fade carries on across calls.
            rig.run (x, nullptr, 1.0f, 0.0f, 1);
            out.push_back (x[0]);
            const float expectedNew = (float) fresh.process (0.5);
            // The flag describes the state after sample n. It is still set after n = 174 and
            // cleared after n = 175, the 176th sample, whose output must already be the new filter
            // alone.
            EXPECT_EQ (rig.stage.isModeCrossfading(), n + 1 < fadeLength) << n;
            if (n + 1 >= fadeLength)
            {
                ASSERT_NEAR (x[0], expectedNew, 1e-6f) << n;
            }
        }
        // A fresh high-pass answers a 0.5 step with about 0.499, while the settled one gives
        // almost nothing, so a value this small means that the new set enters with a tiny weight.
        EXPECT_LT (out[0], 0.01f); // no step: the old set still speaks at the switch
        // By the end of the fade the fresh filter has decayed only to about 0.27, so the new
        // transient is audible in the output rather than suppressed.
        EXPECT_GT (out[fadeLength - 1], 0.2f);
        EXPECT_NE (rig.stage.getActiveHighPassSet(), setBefore);
        // Both modes use the filter, so its wet amount stays full and the change is carried by the
        // two sets alone.
        EXPECT_EQ (rig.stage.getWetAmount (0), 1.0f);

        // Another second of DC settles the set that has just become active. Without it the next
        // pass would not start from a silent old filter, and its first-sample check would mean
        // nothing.
        std::vector<float> dc (44100, 0.5f);
        rig.run (dc, nullptr, 1.0f, 0.0f);
    }
}

TEST (ClipperStage, DiodeToHardClearsTheHighPassAndRampsItsWetAmountOut)
{
    StageRig rig = settledDiode();
    // The target mode has no high-pass, so there is no second filter to blend towards. The filter
    // restarts from cleared state and its share of the output shrinks to zero, with the crossfade
    // flag staying off.
    rig.stage.setClipMode (hardMode);
    rig.stage.resetModeState();

    // 0.03f is slightly less than 0.03, so the exact product is about 1322.99997 and floor gives
    // 1322, not 1323.
    const int wetRamp = 1322; // floor (44100 * 0.03f)
    for (int n = 0; n < wetRamp + 10; ++n)
    {
        std::vector<float> x { 0.5f };
        rig.run (x, nullptr, 1.0f, 0.0f, 1);
        ASSERT_FALSE (rig.stage.isModeCrossfading());
        if (n == 0)
        {
            EXPECT_GT (x[0], 0.45f); // restarted from cleared states, not the settled ones
        }
        // Two checks pin the end of the ramp. After 1321 samples (n = 1320) some wet share
        // remains; after 1322 (n = 1321) it is exactly zero and the input passes through bit for
        // bit.
        if (n == wetRamp - 2)
        {
            EXPECT_GT (rig.stage.getWetAmount (0), 0.0f);
        }
        if (n >= wetRamp - 1)
        {
            EXPECT_EQ (rig.stage.getWetAmount (0), 0.0f);
            EXPECT_EQ (x[0], 0.5f);
        }
    }
}

//==============================================================================
TEST (ClipperStage, SlewSpacingFollowsTheRate)
{
    struct Row
    {
        float rate;
        int n;
        float scale;
    };
    // The scale is rate / (n x 44100), which turns a difference over n samples into the change
    // over one 44.1 kHz period. At 96 kHz, n = 2 gives 96000 / 88200 = 1.088. The last row shows
    // the spacing stopping at 4 while the scale takes up the rest, 4.354.
    const Row rows[] = {
        { 44100.0f, 1, 1.0f },   { 48000.0f, 1, 48000.0f / 44100.0f },   { 88200.0f, 2, 1.0f },
        { 96000.0f, 2, 96000.0f / 88200.0f }, { 176400.0f, 4, 1.0f }, { 192000.0f, 4, 192000.0f / 176400.0f },
        { 768000.0f, 4, 768000.0f / 176400.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.rate);
        EXPECT_EQ (ClipperStage::slewSpacing (r.rate), r.n);
        EXPECT_FLOAT_EQ (ClipperStage::slewScale (r.rate), r.scale);
    }
}

TEST (ClipperStage, SlewAt96kLooksTwoSamplesBack)
{
    struct Row
    {
        const char* what;
        int channels;
        bool dualMono;
        float expectedRight;
    };
    // Rate correction for a spacing of two: the left ramp changes by 0.002 over two samples, which
    // becomes about 0.00218.
    const float r = 96000.0f / 88200.0f;
    // The left channel rises 0.001 per sample, the right stands still.
    const Row rows[] = {
        { "mono", 1, false, 0.0f },
        { "linked stereo takes the larger", 2, false, 0.002f * r },
        { "dual mono keeps its own", 2, true, 0.0f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        StageRig rig (hardMode, 96000.0f);
        rig.dualMono = row.dualMono;
        std::vector<float> left (16), right (16, 0.25f);
        // Sixteen samples leave the start well behind, so the last slew is taken between two
        // points of the ramp and not against the cleared history.
        for (size_t n = 0; n < left.size(); ++n)
            left[n] = 0.001f * (float) n;
        // The right channel stands still, so any slew reported for it can only come from the link
        // with the left.
        rig.run (left, row.channels == 2 ? &right : nullptr, 1.0f, 0.5f);
        EXPECT_NEAR (rig.stage.getLastSlew (0), 0.002f * r, 1e-6f);
        if (row.channels == 2)
        {
            EXPECT_NEAR (rig.stage.getLastSlew (1), row.expectedRight, 1e-6f);
        }
    }
}

TEST (ClipperStage, EnvelopeAttacksInTwoAndReleasesInEightyMilliseconds)
{
    struct Row
    {
        const char* what;
        int channels;
        bool dualMono;
        float left, right;
        float levelL, levelR; // what each detector follows
    };
    // The linked level is sqrt ((0.36 + 0.64) / 2) = 0.7071, the same for both detectors. A mean
    // of the signed values would give -0.1 instead, which is why the channels have opposite signs.
    const Row rows[] = {
        { "mono", 1, false, 0.6f, 0.0f, 0.6f, 0.6f },
        { "linked stereo follows the power mean", 2, false, 0.6f, -0.8f, 0.70710678f, 0.70710678f },
        { "dual mono follows each channel", 2, true, 0.6f, -0.8f, 0.6f, 0.8f },
    };
    // One-pole coefficients whose time constants are counted in samples: 2 ms x 44100 = 88.2 and
    // 80 ms x 44100 = 3528.
    const double attack = std::exp (-1.0 / 88.2), release = std::exp (-1.0 / 3528.0);
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        StageRig rig (diodeMode); // a curve that reads the detector ("Hard" leaves it at rest)
        rig.dualMono = r.dualMono;
        std::vector<float> left (88, r.left), right (88, r.right);
        rig.run (left, r.channels == 2 ? &right : nullptr, 1.0f, 0.5f);
        // After 88 samples of a constant level the envelope has covered 1 - exp (-88 / 88.2) =
        // 0.631 of the way, so a level of 0.6 reads about 0.379.
        const double rise = 1.0 - std::pow (attack, 88.0);
        EXPECT_NEAR (rig.stage.getEnvelope (0), r.levelL * rise, 1e-4);
        if (r.channels == 2)
        {
            EXPECT_NEAR (rig.stage.getEnvelope (1), r.levelR * rise, 1e-4);
        }
        // The release is judged from the value actually reached, so an attack error within
        // tolerance is not counted twice. 3528 silent samples are one time constant and leave 1/e
        // of it, about 0.139 from 0.379.
        const float held = rig.stage.getEnvelope (0);
        std::vector<float> quietL (3528, 0.0f), quietR (3528, 0.0f);
        rig.run (quietL, r.channels == 2 ? &quietR : nullptr, 1.0f, 0.5f);
        EXPECT_NEAR (rig.stage.getEnvelope (0), held * std::pow (release, 3528.0), 1e-4);
    }
}

//==============================================================================
TEST (ClipperStage, EmphasisDesignsFollowTheirTable)
{
    ClipperStage stage;
    stage.prepare (44100.0f, tapeMode);
    struct Row
    {
        float amount, cutoff;
    };
    // The cutoff falls in a straight line from 0.45 x rate at amount 0 to 10 kHz at amount 1;
    // halfway is (19845 + 10000) / 2 = 14922.5. The row with amount 0 has to stay last, because
    // the zero-gain check after the loop reads the design it leaves.
    for (const auto& r : { Row { 1.0f, 10000.0f }, Row { 0.5f, 14922.5f }, Row { 0.0f, 19845.0f } })
    {
        SCOPED_TRACE (r.amount);
        stage.designModeEmphasis (tapeMode, r.amount, 44100.0f);
        EXPECT_NEAR (stage.getTapeCutoff(), r.cutoff, 0.01f);
        EXPECT_NEAR (stage.getTapeLowPass (0).getFrequency(), r.cutoff, 0.01);
        EXPECT_NEAR (stage.getTapeLowPass (1).getFrequency(), r.cutoff, 0.01);
        // The tape low-pass is 3 dB down at its cutoff (Q 0.707).
        EXPECT_NEAR (20.0 * std::log10 (stage.getTapeLowPass (0).magnitudeAt (r.cutoff)), -3.01, 0.02);
    }
    // Peaking gains: table gain x amount x the mode's EQ value (default 2).
    EXPECT_FLOAT_EQ (stage.getEmphasisGain1(), 0.0f);
    // A table gain of 2.1 times amount 1 times 2 gives the 4.2 dB expected next.
    stage.designModeEmphasis (tapeMode, 1.0f, 44100.0f);
    EXPECT_FLOAT_EQ (stage.getEmphasisGain1(), 4.2f);
    EXPECT_FLOAT_EQ (stage.getEmphasisGain2(), -2.6f);
    // A peaking filter reaches its set gain at its centre frequency, so measuring at 100 Hz and 10
    // kHz checks frequency and gain together. Index 1 makes sure the second channel's filters were
    // designed as well.
    EXPECT_NEAR (20.0 * std::log10 (stage.getPeak1 (1).magnitudeAt (100.0)), 4.2, 1e-3);
    EXPECT_NEAR (20.0 * std::log10 (stage.getPeak2 (1).magnitudeAt (10000.0)), -2.6, 1e-3);
}

TEST (ClipperStage, FullDriveHardAddsOnePointSixDecibelsAt2800Hz)
{
    StageRig rig (hardMode);
    auto signal = sine (256, 0.3f, 1000.0f, 44100.0f);
    rig.run (signal, nullptr, 1.0f, 1.0f);
    // Here the design is reached through process instead of a direct call, so this also covers the
    // path from the drive array to the filter.
    EXPECT_NEAR (20.0 * std::log10 (rig.stage.getPeak1 (0).magnitudeAt (2800.0)), 1.6, 1e-3);
    EXPECT_NEAR (rig.compensation[0], std::pow (10.0f, -4.7f / 20.0f), 1e-6f);
}

TEST (ClipperStage, EmphasisFollowsTheDriveEvery32HostSamples)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        StageRig rig (hardMode, 44100.0f, factor);
        const int hostLength = 100;
        std::vector<float> left ((size_t) (hostLength * factor), 0.1f), ceiling (hostLength, 1.0f),
            drive (hostLength), comp (hostLength);
        // Drive rises with each sample, so the final gain reveals which host sample the last
        // redesign read. Host sample 96 has drive 0.96; a redesign at the end of the block would
        // have read 0.99.
        for (int i = 0; i < hostLength; ++i)
            drive[(size_t) i] = (float) i / (float) hostLength;
        float* chans[] = { left.data() };
        rig.stage.process (chans, 1, factor, hostLength, 44100.0f * (float) factor, ceiling.data(), drive.data(),
                           comp.data(), false, rig.dev);
        // Designed at the block start, then at host samples 32, 64 and 96.
        EXPECT_FLOAT_EQ (rig.stage.getEmphasisGain1(), ClipCurves::emphasisAmount (drive[96]) * 0.8f * 2.0f);
    }
}

TEST (ClipperStage, EmphasisIsRedesignedOnlyBeyondItsTolerances)
{
    ClipperStage stage;
    stage.prepare (44100.0f, hardMode);
    stage.designModeEmphasis (hardMode, 0.5f, 44100.0f);
    // A copy of the coefficients, not a reference, so it keeps the old values when the stage
    // redesigns the filter.
    const auto before = stage.getPeak1 (0).getCoefficients();
    // Captures the stage by reference and reads its coefficients anew on each call. Exact
    // comparison is right here, because a skipped redesign leaves the same bits in place.
    const auto same = [&stage, &before] {
        const auto now = stage.getPeak1 (0).getCoefficients();
        return now.b0 == before.b0 && now.b1 == before.b1 && now.b2 == before.b2 && now.a1 == before.a1
               && now.a2 == before.a2;
    };
    stage.designModeEmphasis (hardMode, 0.5003f, 44100.4f); // 0.0005 dB and 0.4 Hz away
    EXPECT_TRUE (same());
    // The distance counts from the last design actually made, still amount 0.5 because the
    // previous call changed nothing: 1.6 dB x 0.002 = 0.0032 dB.
    stage.designModeEmphasis (hardMode, 0.502f, 44100.0f); // 0.0032 dB away
    EXPECT_FALSE (same());
}

//==============================================================================
TEST (ClipperStage, AsymmetricModesLeaveNoDC)
{
    // Hot, symmetric input that the asymmetric curves bend into an offset, at
    // levels whose shaped output stays inside the rails (a signal clamped at the
    // rail after the high-pass gains the clamp's own asymmetry).
    struct Row
    {
        int mode;
        float drive, amplitude;
    };
    const Row rows[] = {
        { ClipCurves::tube, 1.0f, 0.9f },   { ClipCurves::tube, 0.5f, 0.6f },    { ClipCurves::diode, 1.0f, 0.1f },
        { ClipCurves::diode, 0.75f, 0.6f }, { ClipCurves::fet, 0.75f, 0.1f },    { ClipCurves::fet, 0.5f, 0.9f },
        { ClipCurves::crush, 1.0f, 0.1f },  { ClipCurves::crush, 0.75f, 0.3f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "mode " << r.mode << " drive " << r.drive << " amplitude " << r.amplitude);
        StageRig rig (r.mode);
        // Three seconds, of which the first two let the high-pass and the envelope settle before
        // anything is measured.
        auto left = sine (44100 * 3, r.amplitude, 100.0f, 44100.0f);
        auto right = sine (44100 * 3, r.amplitude * 0.7f, 100.0f, 44100.0f);
        rig.run (left, &right, 1.0f, r.drive);
        // The last second holds exactly one hundred periods.
        double sumL = 0.0, sumR = 0.0;
        float peak = 0.0f, low = 0.0f;
        // One 100 Hz period is 441 samples, so whole periods are summed and the wave itself
        // averages out. What remains of the mean is DC.
        for (size_t n = left.size() - 44100; n < left.size(); ++n)
        {
            sumL += left[n];
            sumR += right[n];
            peak = std::max (peak, left[n]);
            low = std::min (low, left[n]);
        }
        // These two checks guard the premise that the rails are not reached; if a curve grew
        // louder, they would fail before the DC result could mislead.
        ASSERT_LT (peak, 1.0f);
        ASSERT_GT (low, -1.0f);
        // A nearly silent output would have no DC either, so the signal must keep a real swing.
        EXPECT_GT (peak - low, 0.3f);
        EXPECT_LT (std::fabs (sumL / 44100.0), 1e-4);
        EXPECT_LT (std::fabs (sumR / 44100.0), 1e-4);
    }
}

TEST (ClipperStage, ResetLeavesTheStageAsFreshlyPrepared)
{
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
    {
        SCOPED_TRACE (mode);
        StageRig used (mode, 48000.0f), fresh (mode, 48000.0f);
        // Loud and offset on purpose: the left input peaks near 1.5 against a ceiling of 0.7, so
        // filters, detector and reduction reading are all away from rest before the reset.
        auto noiseL = sine (4000, 1.3f, 37.0f, 48000.0f, 0.2f), noiseR = sine (4000, 0.9f, 3100.0f, 48000.0f);
        used.run (noiseL, &noiseR, 0.7f, 0.8f);
        used.stage.reset (48000.0f);
        EXPECT_EQ (used.stage.getGainReductionDbL(), 0.0f);

        auto a = sine (3000, 1.1f, 220.0f, 48000.0f), b = a;
        auto a2 = sine (3000, 0.4f, 5000.0f, 48000.0f), b2 = a2;
        used.run (a, &a2, 0.7f, 0.8f);
        fresh.run (b, &b2, 0.7f, 0.8f);
        // Equality is exact. State that survives the reset and reaches the output, in either
        // channel, makes at least one sample differ.
        EXPECT_EQ (a, b);
        EXPECT_EQ (a2, b2);
    }
}

TEST (ClipperStage, NonFiniteInputIsTakenAsSilence)
{
    StageRig clean (ClipCurves::iron), broken (ClipCurves::iron);
    auto a = sine (2000, 0.8f, 300.0f, 44100.0f);
    // The clean signal has zeros just where the other has NaN and infinity, so the two runs can
    // match only if the bad samples are replaced before they touch any memory.
    a[100] = a[700] = 0.0f;
    auto b = a;
    b[100] = std::numeric_limits<float>::quiet_NaN();
    b[700] = std::numeric_limits<float>::infinity();
    clean.run (a, nullptr, 0.9f, 0.7f);
    broken.run (b, nullptr, 0.9f, 0.7f);
    // Comparing whole vectors also covers the samples after each bad one. A NaN in the output
    // fails too, since NaN is unequal to everything.
    EXPECT_EQ (a, b);
}

TEST (ClipperStage, UnusableBlocksAreLeftUntouched)
{
    ClipperStage stage;
    stage.prepare (44100.0f, hardMode);
    DeveloperSnapshot dev;
    // The input is six times the ceiling and the drive is full, so a block that was processed by
    // mistake could not leave these values as they are.
    std::vector<float> left (8, 3.0f), ceiling (8, 0.5f), drive (8, 1.0f), comp (8, -1.0f);
    float* chans[] = { left.data(), nullptr };
    stage.process (chans, 2, 1, 8, 44100.0f, ceiling.data(), drive.data(), comp.data(), false, dev); // missing right
    stage.process (chans, 1, 1, 0, 44100.0f, ceiling.data(), drive.data(), comp.data(), false, dev); // no samples
    stage.process (chans, 0, 1, 8, 44100.0f, ceiling.data(), drive.data(), comp.data(), false, dev); // no channels
    stage.process (chans, 1, 1, 8, 44100.0f, nullptr, drive.data(), comp.data(), false, dev);        // no ceilings
    stage.process (nullptr, 1, 1, 8, 44100.0f, ceiling.data(), drive.data(), comp.data(), false, dev);
    EXPECT_EQ (left, std::vector<float> (8, 3.0f));
    EXPECT_EQ (comp, std::vector<float> (8, -1.0f));

    // A third channel is not the stage's: the first two are processed, it is not.
    std::vector<float> right (8, 3.0f), third (8, 3.0f);
    float* three[] = { left.data(), right.data(), third.data() };
    // With zero drive the result is the clamp alone: 3.0 / 0.5 = 6 is limited to 1 and scaled back
    // to exactly 0.5.
    drive.assign (8, 0.0f);
    stage.process (three, 3, 1, 8, 44100.0f, ceiling.data(), drive.data(), comp.data(), false, dev);
    EXPECT_EQ (left[0], 0.5f);
    EXPECT_EQ (right[0], 0.5f);
    EXPECT_EQ (third[0], 3.0f);

    // Mode numbers out of range go to the nearest end, 9 or 0, instead of being rejected.
    stage.setClipMode (42);
    EXPECT_EQ (stage.getClipMode(), 9);
    stage.setClipMode (-1);
    EXPECT_EQ (stage.getClipMode(), 0);
}

// In stereo the filters after the curve step both channels together, a
// stretch of samples at a time; one channel alone takes them sample by sample.
// With no mismatch between the channels and no link, each channel of a stereo
// run must equal the same signal run alone, bit for bit, in every mode,
// through drive sweeps (silent, uniform and changing coefficients), emphasis
// redesigns, the post low cut and oversampling.
TEST (ClipperStage, StereoChannelsMatchTheirSignalRunAlone)
{
    constexpr float rate = 48000.0f;
    constexpr int hostLength = 4000;
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
        for (const int factor : { 1, 4 })
            for (const float postLowCut : { 0.0f, 40.0f })
            {
                DeveloperSnapshot dev;
                dev.stereoMismatch = 0.0f;
                dev.postLowCut = postLowCut;
                // The two single-channel stages both run their signal as channel 0, so the stereo
                // stage's second channel is compared with a first channel.
                ClipperStage stereo, left, right;
                for (auto* s : { &stereo, &left, &right })
                    s->prepare (rate * (float) factor, mode);

                // Seeded from mode and factor but not from the low cut, so both low-cut settings
                // of a pair get the same input.
                std::mt19937 rng ((unsigned) (mode * 10 + factor));
                std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
                std::vector<float> a ((size_t) (hostLength * factor)), b (a.size());
                for (size_t n = 0; n < a.size(); ++n)
                {
                    const double t = (double) n / (rate * (float) factor);
                    a[n] = (float) (0.9 * std::sin (2.0 * M_PI * 150.0 * t)) + noise (rng) + 0.05f;
                    b[n] = (float) (0.7 * std::sin (2.0 * M_PI * 1234.0 * t)) + noise (rng);
                }
                // Processing is in place, so the stereo stage gets its own copies before the
                // single runs overwrite the originals.
                std::vector<float> sa = a, sb = b;

                std::vector<float> ceiling, drive, compensation;
                for (int start = 0, block = 0; start < hostLength; ++block)
                {
                    // Lengths cycle through 77, 138, 199, 260 and 321, 995 in all. Four cycles
                    // cover 3980 host samples, and the final block has the remaining 20. Block
                    // ends therefore fall at changing places within the stretches the stereo path
                    // works in.
                    const int n = std::min (hostLength - start, 77 + 61 * (block % 5)); // odd lengths
                    ceiling.assign ((size_t) n, 0.8f);
                    drive.resize ((size_t) n);
                    // Drive is zero up to host sample 300, climbs by 1/1500 per sample and is held
                    // at 0.9 from sample 1650 on. It is computed from the absolute position, so
                    // the sweep runs on smoothly over block ends.
                    for (int i = 0; i < n; ++i) // silent, then a sweep, then held
                        drive[(size_t) i] = std::clamp ((float) (start + i - 300) / 1500.0f, 0.0f, 0.9f);
                    compensation.assign ((size_t) n, 0.0f);
                    const size_t at = (size_t) (start * factor);
                    float* both[] = { sa.data() + at, sb.data() + at };
                    float* onlyA[] = { a.data() + at };
                    float* onlyB[] = { b.data() + at };
                    // Dual mono is set on all three stages. With linking, the stereo stage would
                    // mix both levels into its detector and could not match the single runs. The
                    // shared compensation array is overwritten by each call and not compared.
                    stereo.process (both, 2, factor, n, rate * (float) factor, ceiling.data(), drive.data(),
                                    compensation.data(), true, dev);
                    left.process (onlyA, 1, factor, n, rate * (float) factor, ceiling.data(), drive.data(),
                                  compensation.data(), true, dev);
                    right.process (onlyB, 1, factor, n, rate * (float) factor, ceiling.data(), drive.data(),
                                   compensation.data(), true, dev);
                    start += n;
                }

                size_t differing = 0;
                for (size_t n = 0; n < a.size(); ++n)
                    differing += (std::memcmp (&sa[n], &a[n], sizeof (float)) != 0 ? 1u : 0u)
                                 + (std::memcmp (&sb[n], &b[n], sizeof (float)) != 0 ? 1u : 0u);
                EXPECT_EQ (differing, 0u) << "mode " << mode << ", factor " << factor << ", post low cut " << postLowCut;
                EXPECT_EQ (stereo.getGainReductionDbL(), left.getGainReductionDbL()) << "mode " << mode;
                // The right-hand signal ran alone as a single channel, so its reading is the left
                // one of its own stage.
                EXPECT_EQ (stereo.getGainReductionDbR(), right.getGainReductionDbL()) << "mode " << mode;
            }
}
