// Audio as hosts deliver it: every rate and block size, blocks changing size within
// a run, mono and stereo; silence in every mode; and input no plug-in should get
// (NaN, infinities, denormals).
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace ValidationHelpers;

struct Layout
{
    Format format;
    bool mono;
};

std::string layoutName (const ::testing::TestParamInfo<Layout>& info)
{
    return HostedPlugin::formatName (info.param.format).toStdString() + (info.param.mono ? "Mono" : "Stereo");
}

// The host's layouts: LV2 through JUCE's hosting has the bundle's fixed stereo ports,
// so mono runs through VST3 only.
const Layout layouts[] { { Format::vst3, false }, { Format::vst3, true }, { Format::lv2, false } };

constexpr const char* clipModes[] { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };
constexpr int numClipModes = (int) std::size (clipModes);

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;

class ValidationAudioTest : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam().format, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        if (GetParam().mono)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (host().setBusesLayout (mono));
        }
        prepareAndSettle (*plugin, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    // Sets the oversampling choice and prepares afresh, which starts the chain at rest
    // with that choice rather than fading over to it.
    void prepareWith (float oversamplingPosition, double rate, int blockSize)
    {
        setById (*plugin, "Oversampling", oversamplingPosition);
        prepareAgain (rate, blockSize);
    }

    void prepareAgain (double rate, int blockSize)
    {
        host().releaseResources();
        prepareAndSettle (*plugin, rate, blockSize);
    }

    Signal sine (double rate, int length)
    {
        auto s = stereoSine (rate, 441.0, 0.25f, length);
        s.resize (GetParam().mono ? 1 : 2);
        return s;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// Every rate x every block size a host may announce (a block of one sample up to
// 8192), the blocks of each run changing in size up to the announced one, with a
// moderate sine: what comes out is finite and audible, whatever the oversampling.
TEST_P (ValidationAudioTest, EveryRateAndBlockSizeGivesFiniteAudibleOutput)
{
    constexpr int announcedSizes[] { 1, 16, 64, 511, 512, 4096, 8192 };
    for (const auto position : { zero, ultra })
    {
        setById (*plugin, "Oversampling", position);
        for (const auto rate : allRates)
            for (const auto announced : announcedSizes)
            {
                SCOPED_TRACE (std::string (oversamplingName (position)) + " at " + std::to_string ((int) rate)
                              + " Hz, blocks of up to " + std::to_string (announced));
                prepareAgain (rate, announced);

                // Full blocks, then sizes a host's changing buffer gives: ragged, a single
                // sample, none at all (a parameter flush), and the full size again.
                std::vector<int> sizes { announced, announced, juce::jmax (1, announced / 3), 1, 0, announced,
                                         juce::jmax (1, announced - 1), juce::jmax (1, announced / 2 + 1) };

                // 100 ms or three full blocks; the level is read over the last half, after
                // the smoothers and the limiter's attack have settled.
                const auto length = juce::jmax ((int) (0.1 * rate), 3 * announced);
                const auto out = playBlocks (host(), sine (rate, length), sizes);

                ASSERT_EQ (firstNonFinite (out), -1);
                for (const auto& channel : out)
                {
                    const auto level = rmsOf (channel, channel.size() / 2, channel.size());
                    EXPECT_GT (level, 0.1) << "inaudible";
                    EXPECT_LT (level, 0.3) << "louder than the input allows";
                }
            }
        prepareAgain (HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    }
}

// Silence in gives silence out in every clip mode and oversampling choice, at the
// default drive and at full drive: no DC from an asymmetric curve, no noise, no
// denormal residue.
TEST_P (ValidationAudioTest, SilenceStaysSilentInEveryMode)
{
    const auto rate = HostingHelpers::defaultRate;
    // A mode's DC blocker (a 15 Hz high-pass) takes about 0.2 s to bring the step of
    // a newly engaged static bias below 1e-7.
    const auto settleSamples = (int) (0.3 * rate), checkedSamples = (int) (0.05 * rate);

    for (const auto position : { zero, hq, ultra })
    {
        prepareWith (position, rate, HostingHelpers::defaultBlock);
        for (int mode = 0; mode < numClipModes; ++mode)
            for (const auto drive : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (std::string (oversamplingName (position)) + ", " + clipModes[mode] + ", drive "
                              + std::to_string ((int) (drive * 100)));
                setById (*plugin, "ClipMode", choicePosition (mode, numClipModes));
                setById (*plugin, "Drive", drive);

                const auto out = playBlocks (host(), silence (2, settleSamples + checkedSamples), { 512, 100, 1, 411 });
                ASSERT_EQ (firstNonFinite (out), -1);
                for (const auto& channel : out)
                    EXPECT_LT (maxAbs (channel, (size_t) settleSamples), 1.0e-7f);
            }
    }
}

// Input that should never reach a plug-in, and does: the output stays finite while
// it lasts, and normal audio comes out again soon after.
TEST_P (ValidationAudioTest, NonFiniteAndDenormalInputNeverLeaks)
{
    const auto rate = HostingHelpers::defaultRate;
    const auto channels = GetParam().mono ? 1 : 2;

    struct Bad
    {
        const char* name;
        std::function<void (Signal&, size_t from, size_t to)> spoil;
    };
    const std::vector<Bad> bad {
        { "NaN", [] (Signal& s, size_t a, size_t b) { for (auto& c : s) std::fill (c.begin() + (long) a, c.begin() + (long) b, nan); } },
        { "+inf", [] (Signal& s, size_t a, size_t b) { for (auto& c : s) std::fill (c.begin() + (long) a, c.begin() + (long) b, inf); } },
        { "-inf", [] (Signal& s, size_t a, size_t b) { for (auto& c : s) std::fill (c.begin() + (long) a, c.begin() + (long) b, -inf); } },
        { "single NaN samples in the sine", [] (Signal& s, size_t a, size_t b) { for (auto i = a; i < b; i += 97) s[0][i] = nan; } },
        { "NaN on one channel", [] (Signal& s, size_t a, size_t b) { std::fill (s.back().begin() + (long) a, s.back().begin() + (long) b, nan); } },
        { "huge but finite", [] (Signal& s, size_t a, size_t b) { for (auto& c : s) for (auto i = a; i < b; ++i) c[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 3.0e38f; } },
    };

    // Settings where a poisoned state would do most harm: stateful curves, the
    // oversamplers, full drive and gain. Listed values are normalised; the rest stay
    // at their defaults. The output may reach the ceiling (0 dB), or the ceiling plus
    // "Out" while the safety limiter is off.
    struct Setting
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
        float loudest;
    };
    const auto outLifted = juce::Decibels::decibelsToGain (24.0f) * 1.001f;
    const std::vector<Setting> settings {
        { "ZERO, defaults", { { "Oversampling", zero } }, 1.0f },
        { "ULTRA, defaults", { { "Oversampling", ultra } }, 1.0f },
        { "ULTRA, Crush at full drive, In +24 dB", { { "Oversampling", ultra }, { "ClipMode", 1.0f }, { "Drive", 1.0f }, { "Input", 1.0f } }, 1.0f },
        { "HQ, Tape at full drive, Out +24 dB, safety limiter off",
          { { "Oversampling", hq }, { "ClipMode", choicePosition (3, numClipModes) }, { "Drive", 1.0f }, { "Output", 1.0f }, { "SafeLimiterMode", 0.0f } },
          outLifted },
        { "ZERO, Iron, dual mono, M/S after clipping",
          { { "Oversampling", zero }, { "ClipMode", choicePosition (6, numClipModes) }, { "Drive", 0.6f }, { "DualMono", 1.0f }, { "MSPostClip", 1.0f } },
          1.0f },
    };
    const std::vector<std::pair<const char*, float>> defaults {
        { "ClipMode", 0.0f }, { "Drive", 0.0f }, { "Input", 0.5f }, { "Output", 0.5f },
        { "SafeLimiterMode", 0.5f }, { "DualMono", 0.0f }, { "MSPostClip", 0.0f },
    };

    // 0.2 s of sine, 0.1 s of bad input (on top of the sine), then 0.7 s of sine again.
    const auto total = (int) rate, badFrom = (int) (0.2 * rate), badTo = (int) (0.3 * rate);
    const auto tail = (size_t) (0.8 * rate); // the level is compared over the last 0.2 s

    for (const auto& setting : settings)
    {
        for (const auto& [id, value] : defaults)
            setById (*plugin, id, value);
        for (const auto& [id, value] : setting.values)
            setById (*plugin, id, value);
        prepareAgain (rate, HostingHelpers::defaultBlock);

        const auto clean = playBlocks (host(), sine (rate, total), { 512 });
        std::vector<double> cleanLevels;
        for (const auto& channel : clean)
            cleanLevels.push_back (rmsOf (channel, tail, channel.size()));
        ASSERT_GT (cleanLevels[0], 0.01) << setting.name;

        for (const auto& b : bad)
        {
            SCOPED_TRACE (std::string (setting.name) + ", " + b.name);
            auto input = sine (rate, total);
            b.spoil (input, (size_t) badFrom, (size_t) badTo);

            const auto out = playBlocks (host(), input, { 512, 64, 1, 300 });
            EXPECT_EQ (firstNonFinite (out), -1);
            for (size_t ch = 0; ch < out.size(); ++ch)
            {
                EXPECT_NEAR (rmsOf (out[ch], tail, out[ch].size()), cleanLevels[ch], 0.1 * cleanLevels[ch])
                    << "channel " << ch << " did not recover";
                EXPECT_LE (maxAbs (out[ch]), setting.loudest) << "channel " << ch;
            }
        }

        // Denormal input is silence to the chain (which flushes denormals to zero): from
        // a reset it gives what silence gives, and after half a second nothing is left.
        SCOPED_TRACE (std::string (setting.name) + ", denormals");
        const auto length = (int) (0.5 * rate);
        Signal denormals ((size_t) channels, std::vector<float> ((size_t) length));
        for (auto& c : denormals)
            for (size_t i = 0; i < c.size(); ++i)
                c[i] = (i % 3 == 0 ? -1.0f : 1.0f) * denormal * (float) (1 + i % 7);
        prepareAgain (rate, HostingHelpers::defaultBlock);
        const auto fromSilence = playBlocks (host(), silence (channels, length), { 512 });
        prepareAgain (rate, HostingHelpers::defaultBlock);
        const auto fromDenormals = playBlocks (host(), denormals, { 512 });
        EXPECT_EQ (firstNonFinite (fromDenormals), -1);
        EXPECT_LE (largestDifference (fromDenormals, fromSilence), 1.0e-7f);
        for (const auto& c : fromDenormals)
            EXPECT_LT (maxAbs (c, c.size() - (size_t) (0.1 * rate)), 1.0e-7f);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, ValidationAudioTest, ::testing::ValuesIn (layouts), layoutName);
} // namespace
