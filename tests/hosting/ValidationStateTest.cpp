// Automation and state as a host exercises them: parameters moved from one thread
// while audio runs on another and the message thread saves and restores the state;
// and a restored state sounds exactly like the state that was saved.
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace ValidationHelpers;
using HostingHelpers::defaultBlock;
using HostingHelpers::defaultRate;

// A sine with noise on top, louder than the ceiling so the clipper works.
Signal programme (int length, int seed)
{
    auto s = stereoSine (defaultRate, 150.0, 0.8f, length);
    juce::Random random (seed);
    for (auto& channel : s)
        for (auto& x : channel)
            x += 0.3f * (random.nextFloat() - 0.5f);
    return s;
}

// A value a host's automation could send: a whole choice for stepped parameters.
float randomValue (juce::AudioProcessorParameter& p, juce::Random& random)
{
    const auto steps = p.getNumSteps();
    if (p.isDiscrete() && steps > 1 && steps < 100)
        return choicePosition (random.nextInt (steps), steps);
    return random.nextFloat();
}

class ValidationStateTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), defaultRate, defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        prepareAndSettle (*plugin, defaultRate, defaultBlock);
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    // Every plug-in parameter to a random value (the plug-in's own bypass off, so
    // that the chain is heard), delivered, and any oversampling switch finished.
    void randomise (juce::Random& random)
    {
        for (auto* p : plugin->getPluginParameters())
            p->setValue (randomValue (*p, random));
        parameterById (*plugin, "Bypass").setValue (0.0f);
        settle (host(), defaultRate, defaultBlock, 150.0);
    }

    // What the same input gives after the host's reset.
    Signal playAfterReset (const Signal& input)
    {
        resetLikeHost (*plugin, defaultRate, defaultBlock);
        return playBlocks (host(), input, { 512, 100, 333, 1 });
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock state;
        host().getStateInformation (state);
        return state;
    }

    void restoreState (const juce::MemoryBlock& state)
    {
        host().setStateInformation (state.getData(), (int) state.getSize());
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// Audio on one thread, random automation of every parameter on another, and state
// saved and restored (earlier and current states alike) on the message thread.
// Nothing crashes, and the output stays finite and bounded throughout.
TEST_P (ValidationStateTest, AutomationAndStateRoundTripsWhileAudioRuns)
{
    std::atomic<bool> stop { false };
    std::atomic<int> blocksPlayed { 0 }, badBlocks { 0 }, automationSteps { 0 };
    std::atomic<float> loudest { 0.0f };

    std::thread audio ([&] {
        const auto input = programme ((int) defaultRate, 3);
        const std::vector<int> sizes { 512, 64, 1, 200, 512, 17 };
        size_t pos = 0, b = 0;
        while (! stop.load())
        {
            const auto n = (size_t) sizes[b++ % sizes.size()];
            if (pos + n > input[0].size())
                pos = 0;
            Signal slice;
            for (const auto& channel : input)
                slice.emplace_back (channel.begin() + (long) pos, channel.begin() + (long) (pos + n));
            pos += n;

            // JUCE's own audio callback holds the instance's callback lock too.
            const auto out = playBlocks (host(), slice, { (int) n }, true);
            if (firstNonFinite (out) >= 0)
                ++badBlocks;
            for (const auto& channel : out)
                if (maxAbs (channel) > loudest.load())
                    loudest = maxAbs (channel);
            ++blocksPlayed;
        }
    });

    std::thread automation ([&] {
        juce::Random random (11);
        // The plug-in's parameters and the wrapper's host bypass.
        auto parameters = plugin->getPluginParameters();
        parameters.addIfNotAlreadyThere (host().getBypassParameter());
        parameters.removeAllInstancesOf (nullptr);
        while (! stop.load())
        {
            auto* p = parameters[random.nextInt (parameters.size())];
            p->setValue (randomValue (*p, random));
            ++automationSteps;
            juce::Thread::sleep (random.nextInt (3));
        }
    });

    std::vector<juce::MemoryBlock> saved;
    juce::Random random (5);
    const auto end = juce::Time::getMillisecondCounter() + 2500u;
    while (juce::Time::getMillisecondCounter() < end)
    {
        HostingHelpers::pumpMessages (10 + random.nextInt (40));
        saved.push_back (saveState());
        restoreState (saved[(size_t) random.nextInt ((int) saved.size())]);
    }
    stop = true;
    audio.join();
    automation.join();
    // The automation's last moves may still wait in the host for the next block; let
    // them arrive now, not after the restores below. The host bypass goes off, so that
    // the comparisons below hear the plug-in.
    if (auto* hostBypass = host().getBypassParameter())
        hostBypass->setValue (0.0f);
    settle (host(), defaultRate, defaultBlock, 50.0);

    // Loose floors: a loaded CI machine still gets this far in 2.5 s.
    EXPECT_GE (saved.size(), 10u);
    EXPECT_GE (blocksPlayed.load(), 100);
    EXPECT_GE (automationSteps.load(), 100);
    EXPECT_EQ (badBlocks.load(), 0) << "blocks with non-finite output";
    // Bounded at any setting: the ceiling (0 dB at most) holds, and only "Out" (up to
    // +24 dB, after the ceiling) lifts it while the safety limiter is off.
    EXPECT_LE (loudest.load(), juce::Decibels::decibelsToGain (24.0f) * 1.001f);
    for (const auto& state : saved)
        EXPECT_GT (state.getSize(), 0u) << "an empty state was saved";

    // The states saved in the middle of all that are whole: each one, restored twice
    // with other settings in between, sounds the same both times.
    const auto input = programme (6000, 8);
    for (const auto k : { (size_t) 0, saved.size() / 2, saved.size() - 1 })
    {
        SCOPED_TRACE ("state " + std::to_string (k));
        restoreState (saved[k]);
        settle (host(), defaultRate, defaultBlock, 200.0);
        const auto a = playAfterReset (input);

        randomise (random);
        restoreState (saved[k]);
        settle (host(), defaultRate, defaultBlock, 200.0);
        const auto b = playAfterReset (input);
        EXPECT_LE (largestDifference (a, b), 1.0e-6f);
    }
}

// Save a state, play X after a reset (A); change every parameter; restore the state;
// play X after a reset again (B): A and B are the same, whatever the settings were
// and whichever oversampling switch the change and the restore set off.
TEST_P (ValidationStateTest, RestoredStateSoundsLikeTheSavedOne)
{
    juce::Random random (21);
    const auto input = programme (12000, 4);

    for (int trial = 0; trial < 6; ++trial)
    {
        SCOPED_TRACE ("trial " + std::to_string (trial));
        randomise (random);
        // Each oversampling choice is saved in two of the trials.
        setById (*plugin, "Oversampling", choicePosition (trial % 3, 3));
        settle (host(), defaultRate, defaultBlock, 150.0);

        const auto parameters = plugin->getPluginParameters();
        std::vector<float> savedValues;
        juce::StringArray savedTexts;
        for (auto* p : parameters)
        {
            savedValues.push_back (p->getValue());
            savedTexts.add (p->getName (64) + " = " + p->getCurrentValueAsText());
        }

        const auto state = saveState();
        ASSERT_GT (state.getSize(), 0u);
        const auto a = playAfterReset (input);
        ASSERT_GT (rmsOf (a[0], 0, a[0].size()) + rmsOf (a[1], 0, a[1].size()), 1.0e-3) << "nothing to compare";

        randomise (random);
        playBlocks (host(), input, { 512 });

        restoreState (state);
        settle (host(), defaultRate, defaultBlock, 200.0);
        const auto b = playAfterReset (input);

        EXPECT_LE (largestDifference (a, b), 1.0e-6f) << "saved: " << savedTexts.joinIntoString (", ");

        // The host shows the restored values too. The plug-in keeps values on its own
        // grid (0.01 for "Drive"); an LV2 host learns the snapped value only when the
        // plug-in reports it, so the saved value may sit a grid step's fraction away.
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), savedValues[(size_t) i], 1.0e-4f)
                << parameters[i]->getName (64) << " shows " << parameters[i]->getCurrentValueAsText() << "; saved "
                << savedTexts[i];
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ValidationStateTest, ::testing::Values (Format::vst3, Format::lv2),
                          HostingHelpers::formatTestName);
} // namespace
