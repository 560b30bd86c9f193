// Buses, reported latency and audio of the plug-in as a host drives it.
#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Format = HostedPlugin::Format;
using namespace HostingHelpers;

constexpr float zero = 0.0f, hq = 0.5f, ultra = 1.0f; // "Oversampling" positions

// Silence, a quiet noise burst, silence: a signal whose delay through the plug-in
// shows as one clear peak of the cross-correlation.
std::vector<float> noiseBurst (int lead, int burst, int tail)
{
    std::vector<float> s ((size_t) (lead + burst + tail), 0.0f);
    juce::Random random (1234);
    for (int i = 0; i < burst; ++i)
        s[(size_t) (lead + i)] = 0.05f * (random.nextFloat() * 2.0f - 1.0f);
    return s;
}

int bestLag (const std::vector<float>& input, const std::vector<float>& output, int maxLag)
{
    int best = 0;
    double bestScore = -1.0;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double score = 0.0;
        for (size_t i = 0; i + (size_t) lag < output.size(); ++i)
            score += (double) input[i] * (double) output[i + (size_t) lag];
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

class HostedAudioTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), defaultRate, defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        oversampling = plugin->findParameter ("Oversampling");
        ASSERT_NE (oversampling, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr && plugin->get() != nullptr)
            (*plugin)->releaseResources();
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    // The host prepares, as after a settings change, and waits for the latency to settle.
    int prepareAndReadLatency (double rate, int expected)
    {
        host().releaseResources();
        host().prepareToPlay (rate, defaultBlock);
        return settleLatency (host(), expected);
    }

    std::unique_ptr<HostedPlugin> plugin;
    juce::AudioProcessorParameter* oversampling = nullptr;
};

TEST_P (HostedAudioTest, StereoBusesNamedInputAndOutput)
{
    ASSERT_EQ (host().getBusCount (true), 1);
    ASSERT_EQ (host().getBusCount (false), 1);
    EXPECT_EQ (host().getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (host().getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    if (GetParam() == Format::vst3) // LV2 bus names come from port groups the host names itself
    {
        EXPECT_EQ (host().getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (host().getBus (false, 0)->getName(), "Output");
    }
}

TEST_P (HostedAudioTest, BusLayoutsTheHostMayChoose)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // An LV2 bundle declares one fixed port layout; VST3 lets the host ask for others.
    const std::vector<Case> cases = GetParam() == Format::vst3
                                        ? std::vector<Case> { { Set::stereo(), Set::stereo(), true },
                                                              { Set::mono(), Set::mono(), true },
                                                              { Set::mono(), Set::stereo(), false },
                                                              { Set::stereo(), Set::mono(), false },
                                                              { Set::create5point1(), Set::create5point1(), false } }
                                        : std::vector<Case> { { Set::stereo(), Set::stereo(), true },
                                                              { Set::mono(), Set::mono(), false } };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (host().checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " in, " << c.out.getDescription() << " out";
    }
}

TEST_P (HostedAudioTest, MonoLayoutProcessesAudio)
{
    if (GetParam() != Format::vst3)
        GTEST_SKIP() << "the LV2 bundle's port layout is fixed at stereo";

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (host().setBusesLayout (mono));
    ASSERT_EQ (host().getTotalNumOutputChannels(), 1);

    host().prepareToPlay (defaultRate, defaultBlock);
    const auto out = play (host(), sine (defaultRate, 997.0, 0.25f, 24000));
    EXPECT_TRUE (allFinite (out.left));
    EXPECT_GT (rms (out.left, out.left.size() / 2), 0.05);
}

TEST_P (HostedAudioTest, LatencyFollowsOversamplingAcrossPreparations)
{
    const auto oversampled48k = expectedOversampledLatency (defaultRate);
    EXPECT_EQ (oversampled48k, lookaheadLength (defaultRate) + roundedOversamplerLatency (2));

    EXPECT_EQ (prepareAndReadLatency (defaultRate, 0), 0) << "ZERO";

    setParameterAndDeliver (host(), *oversampling, ultra);
    EXPECT_EQ (prepareAndReadLatency (defaultRate, oversampled48k), oversampled48k) << "ULTRA";

    // Each preparation reports the latency of its own rate: the lookahead grows with
    // the rate, and above 48 kHz the oversampling factor shrinks to stay under 192 kHz.
    for (const double rate : { 44100.0, 96000.0, 192000.0, 48000.0 })
    {
        const auto expected = expectedOversampledLatency (rate);
        EXPECT_EQ (prepareAndReadLatency (rate, expected), expected) << "ULTRA at " << rate;
    }

    setParameterAndDeliver (host(), *oversampling, hq);
    EXPECT_EQ (prepareAndReadLatency (defaultRate, oversampled48k), oversampled48k) << "HQ";

    setParameterAndDeliver (host(), *oversampling, zero);
    EXPECT_EQ (prepareAndReadLatency (defaultRate, 0), 0) << "ZERO again";
}

// A switch while playing reaches the host without a new preparation: the plug-in
// publishes the latency from its message-thread timer.
TEST_P (HostedAudioTest, LiveOversamplingSwitchReachesTheHost)
{
    const auto oversampled = expectedOversampledLatency (defaultRate);
    host().prepareToPlay (defaultRate, defaultBlock);
    ASSERT_EQ (settleLatency (host(), 0), 0);

    struct Step
    {
        float position;
        int latency;
        const char* name;
    };
    for (const auto& step : { Step { ultra, oversampled, "ULTRA" }, Step { hq, oversampled, "HQ" },
                              Step { zero, 0, "ZERO" }, Step { hq, oversampled, "HQ" } })
    {
        oversampling->setValue (step.position);
        EXPECT_EQ (settleLatency (host(), step.latency), step.latency) << step.name;
        // The switch completed rather than being reverted by the plug-in's watchdog.
        EXPECT_NEAR (oversampling->getValue(), step.position, 1.0e-4f) << step.name;
    }
}

TEST_P (HostedAudioTest, SineComesOutFiniteAndAudible)
{
    host().prepareToPlay (defaultRate, defaultBlock);
    for (const auto position : { zero, ultra })
    {
        SCOPED_TRACE (position == zero ? "ZERO" : "ULTRA");
        setParameterAndDeliver (host(), *oversampling, position);
        host().releaseResources();
        host().prepareToPlay (defaultRate, defaultBlock);

        const auto out = play (host(), sine (defaultRate, 997.0, 0.25f, 48000));
        ASSERT_EQ (out.left.size(), out.input.size());
        EXPECT_TRUE (allFinite (out.left));
        EXPECT_TRUE (allFinite (out.right));
        // Input RMS is 0.177; the default settings neither mute nor blow it up.
        const auto level = rms (out.left, out.left.size() / 2);
        EXPECT_GT (level, 0.05);
        EXPECT_LT (level, 0.5);
        EXPECT_NEAR (rms (out.right, out.right.size() / 2), level, 1.0e-3);
    }
}

// Whatever the setting, the processed signal and the host-bypassed signal both come
// out exactly as late as the latency the host was told.
TEST_P (HostedAudioTest, OutputIsDelayedByTheReportedLatency)
{
    host().prepareToPlay (defaultRate, defaultBlock);
    for (const auto position : { zero, ultra })
    {
        SCOPED_TRACE (position == zero ? "ZERO" : "ULTRA");
        setParameterAndDeliver (host(), *oversampling, position);
        const auto latency = prepareAndReadLatency (defaultRate, position == zero ? 0 : expectedOversampledLatency (defaultRate));

        const auto processed = play (host(), noiseBurst (4096, 2048, 4096));
        EXPECT_EQ (bestLag (processed.input, processed.left, 1024), latency) << "processed";

        auto* hostBypass = host().getBypassParameter();
        ASSERT_NE (hostBypass, nullptr);
        setParameterAndDeliver (host(), *hostBypass, 1.0f);
        const auto input = noiseBurst (4096, 2048, 4096);
        const auto bypassed = play (host(), input);
        for (size_t i = (size_t) latency; i < input.size(); ++i)
        {
            ASSERT_EQ (bypassed.left[i], input[i - (size_t) latency]) << "bypassed, sample " << i;
            ASSERT_EQ (bypassed.right[i], input[i - (size_t) latency]) << "bypassed, sample " << i;
        }
        setParameterAndDeliver (host(), *hostBypass, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAudioTest, ::testing::Values (Format::vst3, Format::lv2), formatTestName);
} // namespace
