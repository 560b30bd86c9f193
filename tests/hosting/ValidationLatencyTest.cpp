// The latency a host reads is the delay it compensates: after every oversampling
// change, at every rate, a pulse comes out exactly that many samples late.
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace ValidationHelpers;

constexpr int pulseWidth = 64, pulseAt = 1000;

class ValidationLatencyTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        prepareAndSettle (*plugin, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    // The delay of a Hann pulse's peak through the plug-in, per channel. A bare
    // impulse would not do: through the polyphase IIR oversamplers its peak comes out
    // a sample late, while the smooth pulse's follows the whole-sample latency.
    std::vector<long> measuredDelays (int maxLatency)
    {
        const auto pulse = hannPulse (pulseAt + pulseWidth + maxLatency + 2048, pulseAt, 0.5f, pulseWidth);
        const auto out = playBlocks (host(), { pulse, pulse }, { HostingHelpers::defaultBlock });
        std::vector<long> delays;
        for (const auto& channel : out)
            delays.push_back ((long) peakIndex (channel) - (long) peakIndex (pulse));
        return delays;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// Live switches (no new preparation) through all six transitions between "ZERO",
// "HQ" and "ULTRA", at every rate: the host hears the new latency, it is the one the
// rate calls for, and it is the measured delay.
TEST_P (ValidationLatencyTest, MeasuredDelayIsTheReportedLatencyAfterEverySwitch)
{
    for (const auto rate : allRates)
    {
        setById (*plugin, "Oversampling", zero);
        host().releaseResources();
        prepareAndSettle (*plugin, rate, HostingHelpers::defaultBlock);
        const auto oversampled = HostingHelpers::expectedOversampledLatency (rate);

        for (const auto position : { zero, hq, ultra, zero, ultra, hq, zero })
        {
            SCOPED_TRACE (std::string (oversamplingName (position)) + " at " + std::to_string ((int) rate) + " Hz");
            const auto expected = position == zero ? 0 : oversampled;

            parameterById (*plugin, "Oversampling").setValue (position);
            EXPECT_EQ (HostingHelpers::settleLatency (host(), expected), expected) << "latency the host reads";
            // The switch's fade-out and fade-in (15 ms each) are over.
            settle (host(), rate, HostingHelpers::defaultBlock, 60.0);

            const auto reported = host().getLatencySamples();
            for (const auto delay : measuredDelays (oversampled))
                EXPECT_EQ (delay, reported) << "measured delay";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ValidationLatencyTest, ::testing::Values (Format::vst3, Format::lv2),
                          HostingHelpers::formatTestName);
} // namespace
