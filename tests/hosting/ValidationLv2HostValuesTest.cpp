// What an LV2 host learns of the parameters' values, seen through a small lilv
// host (Lv2TestHost) that sends and reads the patch messages itself: the values
// after instantiation, the answer to patch:Get, and the values after a restore,
// each in the atom type the bundle declares for its parameter. A host learns a
// value only from the plug-in's patch:Set; without them its controls and
// automation lanes show its own idea of the values, and hosts such as Qtractor
// drop a value of another type than the declared one. None of the host's own
// changes makes the plug-in send the state extension's "state changed" notice.
#include "Lv2BundleReader.h"
#include "Lv2TestHost.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using Values = Lv2TestHost::Values;
using Output = Lv2TestHost::Output;

constexpr const char* atomBool = "http://lv2plug.in/ns/ext/atom#Bool";
constexpr const char* atomInt = "http://lv2plug.in/ns/ext/atom#Int";
constexpr const char* atomFloat = Lv2TestHost::floatType;

// How a host writes the values of its patch:Set messages: all as floats (as JUCE's
// wrapper once did), or each in its parameter's declared type (as Qtractor does).
enum class HostValues
{
    asFloats,
    inDeclaredTypes
};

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

    // Runs blocks for about `milliseconds` and gathers what the plug-in sent: the
    // latest value and its type for each parameter, and the notices.
    Output runFor (int milliseconds)
    {
        Output heard;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        do
        {
            heard.add (host->run());
            juce::Thread::sleep (5);
        } while (juce::Time::getMillisecondCounter() < end);
        return heard;
    }

    // A value a host could send: on or off, a choice index, or anywhere in range.
    static float randomValue (const Lv2BundleReader::Parameter& p, juce::Random& random)
    {
        if (p.range == atomBool)
            return random.nextBool() ? 1.0f : 0.0f;
        if (p.range == atomInt)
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

    Values setRandomValues (juce::Random& random, HostValues how, Output* heard = nullptr)
    {
        Values set;
        for (const auto& p : parameters)
        {
            set[p.uri] = randomValue (p, random);
            host->queueSet (p.uri, set[p.uri], how == HostValues::inDeclaredTypes ? p.range : juce::String (atomFloat));
        }
        auto sent = host->run();
        sent.add (runFor (20));
        if (heard != nullptr)
            heard->add (sent);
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

    // Every value the plug-in sent is an atom of the type its parameter declares.
    void expectDeclaredTypes (const Output& sent, const std::string& when)
    {
        for (const auto& p : parameters)
        {
            const auto found = sent.types.find (p.uri);
            if (found != sent.types.end())
            {
                EXPECT_EQ (found->second, p.range) << when << ": " << p.uri;
            }
        }
    }

    std::vector<Lv2BundleReader::Parameter> parameters;
    std::unique_ptr<Lv2TestHost> host;
};

// From its first blocks on, the host hears every parameter's value: the defaults
// the bundle declares (the start-up default preset holds them too), each in its
// declared type: the choices as integers, "Bypass" as on or off.
TEST_F (ValidationLv2HostValuesTest, InstantiationTellsTheHostEveryValue)
{
    const auto sent = runFor (startUpMs);
    Values defaults;
    for (const auto& p : parameters)
        defaults[p.uri] = p.defaultValue;
    expectEveryValue (sent.values, defaults, "after instantiation");
    expectDeclaredTypes (sent, "after instantiation");

    const std::pair<const char*, const char*> declared[] {
        { "Bypass", atomBool },    { "ClipMode", atomInt },        { "Oversampling", atomInt }, { "DualMono", atomInt },
        { "MSPostClip", atomInt }, { "SafeLimiterMode", atomInt }, { "Drive", atomFloat },
    };
    for (const auto& [id, type] : declared)
    {
        const auto uri = juce::String (BRASHIVORE_LV2_URI) + ":" + id;
        ASSERT_EQ (sent.types.count (uri), 1u) << id;
        EXPECT_EQ (sent.types.at (uri), juce::String (type)) << id;
    }
}

// patch:Get without a property asks for every value, with one for that one: the
// plug-in answers in the same block with the values it holds, in their declared
// types. It takes the host's values as floats and in the declared types alike.
TEST_F (ValidationLv2HostValuesTest, PatchGetIsAnsweredWithTheCurrentValues)
{
    runFor (startUpMs);
    juce::Random random (5);
    for (int round = 0; round < 4; ++round)
    {
        const auto how = round % 2 == 0 ? HostValues::asFloats : HostValues::inDeclaredTypes;
        const auto when = "patch:Get, round " + std::to_string (round);
        const auto set = setRandomValues (random, how);

        host->queueGetAll();
        const auto all = host->run();
        expectEveryValue (all.values, set, when);
        expectDeclaredTypes (all, when);

        for (const auto& p : parameters)
        {
            host->queueGet (p.uri);
            const auto one = host->run();
            ASSERT_EQ (one.values.size(), 1u) << p.uri << ": an answer for this parameter only";
            EXPECT_EQ (one.values.begin()->first, p.uri);
            EXPECT_NEAR (one.values.begin()->second, set.at (p.uri), tolerance (p)) << p.uri;
            expectDeclaredTypes (one, when);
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
        const auto saved = setRandomValues (random, HostValues::asFloats);
        const auto state = host->saveState();
        ASSERT_TRUE (state.contains ("StateString")) << state;

        setRandomValues (random, HostValues::asFloats);
        ASSERT_TRUE (host->restoreState (state));
        const auto sent = host->run();
        expectEveryValue (sent.values, saved, "after restore, round " + std::to_string (round));
        expectDeclaredTypes (sent, "after restore, round " + std::to_string (round));
    }
}

// A host marks its session modified when the plug-in sends the state extension's
// "state changed" notice, so the changes the host makes itself send none: its
// parameter messages in either type (automation playing back sends many), its
// questions, a state it restores, and the instance's own start-up (its default
// preset).
TEST_F (ValidationLv2HostValuesTest, HostChangesSendNoStateChangedNotice)
{
    EXPECT_EQ (runFor (startUpMs).stateChanged, 0) << "start-up";

    juce::Random random (29);
    const auto state = host->saveState();
    const auto driveUri = juce::String (BRASHIVORE_LV2_URI) + ":Drive";
    const std::pair<const char*, std::function<Output()>> steps[] {
        { "every value as a float",
          [&] { Output heard; setRandomValues (random, HostValues::asFloats, &heard); return heard; } },
        { "every value in its declared type",
          [&] { Output heard; setRandomValues (random, HostValues::inDeclaredTypes, &heard); return heard; } },
        { "automation of Drive, a value per block",
          [&] {
              Output heard;
              for (int block = 0; block < 50; ++block)
              {
                  host->queueSet (driveUri, (float) block * 2.0f);
                  heard.add (host->run());
              }
              return heard;
          } },
        { "patch:Get", [&] { host->queueGetAll(); return host->run(); } },
        { "a restored state", [&] { host->restoreState (state); return host->run(); } },
    };

    for (const auto& [what, step] : steps)
    {
        auto heard = step();
        heard.add (runFor (100)); // anything the plug-in's message thread adds later
        EXPECT_EQ (heard.stateChanged, 0) << what;
    }
}
} // namespace
