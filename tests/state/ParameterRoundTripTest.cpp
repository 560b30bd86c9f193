// A host's round trip over every parameter: each set to a random normalised value
// (as host automation may send: anywhere in 0..1, on a step or not), the state
// saved, every parameter moved elsewhere, the state restored. Each parameter then
// reports the normalised value it reported before the save, within 0.1.
#include <gtest/gtest.h>

#include "SlotTestSupport.h"

namespace
{
void setAll (BrashivoreAudioProcessor& p, juce::Random& random)
{
    // The way a format wrapper delivers a host's value: set, then tell the listeners.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}

TEST (ParameterRoundTrip, EveryParameterComesBackAtRandomValues)
{
    for (const int seed : { 1, 7, 23, 101, 4242 })
    {
        BrashivoreAudioProcessor p;
        juce::Random random (seed);

        setAll (p, random);
        std::vector<float> reported;
        for (auto* parameter : p.getParameters())
            reported.push_back (parameter->getValue());

        juce::MemoryBlock state;
        p.getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        setAll (p, random);
        p.setStateInformation (state.getData(), (int) state.getSize());
        SlotTest::pumpMessages (20);

        const auto& parameters = p.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), reported[(size_t) i], 0.1f)
                << parameters[i]->getName (64) << ", seed " << seed;
    }
}

// A bool reports the value it stands for, whatever a host sent: the value a save
// keeps and a restore gives back.
TEST (ParameterRoundTrip, BypassReportsTheValueItMeans)
{
    BrashivoreAudioProcessor p;
    auto* bypass = p.getValueTreeState().getParameter (ParamIds::bypass);
    ASSERT_NE (bypass, nullptr);

    const struct
    {
        float sent, reported;
    } cases[] { { 0.121f, 0.0f }, { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.93f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        bypass->setValueNotifyingHost (c.sent);
        EXPECT_EQ (bypass->getValue(), c.reported) << "sent " << c.sent;
        EXPECT_EQ (SlotTest::real (p, ParamIds::bypass), c.reported) << "sent " << c.sent;
    }
}
} // namespace
