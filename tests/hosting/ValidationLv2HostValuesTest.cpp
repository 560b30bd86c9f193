// What an LV2 host learns of the parameters' values, seen through a small lilv
// host (Lv2TestHost) that sends and reads the patch messages itself: the values
// after instantiation, the answer to patch:Get, and the values after a restore.
// A host learns a value only from the plug-in's patch:Set; without them its
// controls and automation lanes show its own idea of the values.
#include "Lv2BundleReader.h"
#include "Lv2TestHost.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Values = Lv2TestHost::Values;

constexpr const char* atomBool = "http://lv2plug.in/ns/ext/atom#Bool";
constexpr const char* atomInt = "http://lv2plug.in/ns/ext/atom#Int";

// The plug-in's start-up work (its default preset) runs on its own message thread
// shortly after it is first prepared; blocks run over this time, as a host's would.
constexpr int startUpMs = 300;

class ValidationLv2HostValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        parameters = Lv2BundleReader::readParameters (bundle(), BRASHIVORE_LV2_URI, error);
        ASSERT_EQ (parameters.size(), 14u) << error;

        host = std::make_unique<Lv2TestHost> (bundle(), BRASHIVORE_LV2_URI, HostingHelpers::defaultRate,
                                              HostingHelpers::defaultBlock);
        ASSERT_TRUE (host->isLoaded()) << host->getError();
    }

    static juce::File bundle() { return juce::File (BRASHIVORE_LV2_PATH); }

    // Runs blocks for about `milliseconds` and gathers the latest value the plug-in
    // sent for each parameter.
    Values runFor (int milliseconds)
    {
        Values latest;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        do
        {
            for (const auto& [uri, value] : host->run())
                latest[uri] = value;
            juce::Thread::sleep (5);
        } while (juce::Time::getMillisecondCounter() < end);
        return latest;
    }

    // A value a host could send: a choice index, on or off, or anywhere in range.
    static float randomValue (const Lv2BundleReader::Parameter& p, juce::Random& random)
    {
        if (p.range == atomBool || p.range == atomInt)
            return (float) juce::roundToInt (p.minimum + random.nextFloat() * (p.maximum - p.minimum));
        return p.minimum + random.nextFloat() * (p.maximum - p.minimum);
    }

    // Continuous parameters keep values on their own grid ("Drive" in 0.01 steps)
    // and through their own mapping; a few thousandths of the range cover both.
    static float tolerance (const Lv2BundleReader::Parameter& p)
    {
        if (p.range == atomBool || p.range == atomInt)
            return 0.0f;
        return juce::jmax (0.011f, 0.002f * (p.maximum - p.minimum));
    }

    Values setRandomValues (juce::Random& random)
    {
        Values set;
        for (const auto& p : parameters)
        {
            set[p.uri] = randomValue (p, random);
            host->queueSet (p.uri, set[p.uri]);
        }
        host->run();
        runFor (20);
        return set;
    }

    void expectEveryValue (const Values& sent, const Values& expected, const std::string& when)
    {
        for (const auto& p : parameters)
        {
            SCOPED_TRACE (when + ": " + p.uri.toStdString());
            const auto found = sent.find (p.uri);
            ASSERT_NE (found, sent.end()) << "the host was not told this value";
            EXPECT_NEAR (found->second, expected.at (p.uri), tolerance (p));
        }
    }

    std::vector<Lv2BundleReader::Parameter> parameters;
    std::unique_ptr<Lv2TestHost> host;
};

// From its first blocks on, the host hears every parameter's value: the defaults
// the bundle declares (the start-up default preset holds them too).
TEST_F (ValidationLv2HostValuesTest, InstantiationTellsTheHostEveryValue)
{
    const auto sent = runFor (startUpMs);
    Values defaults;
    for (const auto& p : parameters)
        defaults[p.uri] = p.defaultValue;
    expectEveryValue (sent, defaults, "after instantiation");
}

// patch:Get without a property asks for every value, with one for that one: the
// plug-in answers in the same block with the values it holds.
TEST_F (ValidationLv2HostValuesTest, PatchGetIsAnsweredWithTheCurrentValues)
{
    runFor (startUpMs);
    juce::Random random (5);
    for (int round = 0; round < 3; ++round)
    {
        const auto set = setRandomValues (random);

        host->queueGetAll();
        expectEveryValue (host->run(), set, "patch:Get, round " + std::to_string (round));

        for (const auto& p : parameters)
        {
            host->queueGet (p.uri);
            const auto one = host->run();
            ASSERT_EQ (one.size(), 1u) << p.uri << ": an answer for this parameter only";
            EXPECT_EQ (one.begin()->first, p.uri);
            EXPECT_NEAR (one.begin()->second, set.at (p.uri), tolerance (p)) << p.uri;
        }
    }
}

// A restored state tells the host every restored value in the next block, changed
// or not, without the host asking.
TEST_F (ValidationLv2HostValuesTest, RestoreTellsTheHostTheRestoredValues)
{
    runFor (startUpMs);
    juce::Random random (17);
    for (int round = 0; round < 3; ++round)
    {
        const auto saved = setRandomValues (random);
        const auto state = host->saveState();
        ASSERT_TRUE (state.contains ("StateString")) << state;

        setRandomValues (random);
        ASSERT_TRUE (host->restoreState (state));
        expectEveryValue (host->run(), saved, "after restore, round " + std::to_string (round));
    }
}
} // namespace
