// What a host sees of the plug-in's identity and parameters through each format.
#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
using Format = HostedPlugin::Format;

// JUCE 7.0.5's LV2 wrapper writes the scale points of a choice parameter as
// normalised positions (0, 0.5, 1 for three choices) while the parameter's range
// is the choice index (0 to 2), so an LV2 host labels and picks the wrong choice
// for every parameter with more than two choices. Turn this on once the bundle's
// scale points carry choice indices.
constexpr bool lv2ChoiceScalePointsAreIndices = true;

struct ParameterRow
{
    const char* id;
    const char* hostName;
    float minimum, maximum, defaultValue; // in the parameter's own units
    float defaultNormalised;              // through the parameter's own mapping
    const char* defaultText;
    std::vector<const char*> choices;     // empty for continuous parameters
};

// In the host's parameter order.
const std::vector<ParameterRow>& parameterTable()
{
    static const std::vector<ParameterRow> rows {
        { "Bypass", "Bypass", 0.0f, 1.0f, 0.0f, 0.0f, "Off", { "Off", "On" } },
        { "Input", "In", -24.0f, 24.0f, 0.0f, 0.5f, "0.00 dB", {} },
        { "Output", "Out", -24.0f, 24.0f, 0.0f, 0.5f, "0.00 dB", {} },
        { "MidVolume", "Mid", -61.0f, 12.0f, 0.0f, 0.5f, "0.00 dB", {} },
        { "SideVolume", "Side", -61.0f, 12.0f, 0.0f, 0.5f, "0.00 dB", {} },
        { "MSPostClip", "M/S Positioning", 0.0f, 1.0f, 0.0f, 0.0f, "Pre Clipping", { "Pre Clipping", "Post Clipping" } },
        { "SafeLimiterMode", "Limiter Mode", 0.0f, 2.0f, 1.0f, 0.5f, "Safe", { "Off", "Safe", "Aggro" } },
        { "Oversampling", "Oversampling", 0.0f, 2.0f, 0.0f, 0.0f, "ZERO", { "ZERO", "HQ", "ULTRA" } },
        { "Ceiling", "Ceiling", -48.0f, 0.0f, 0.0f, 1.0f, "0.00 dB", {} },
        { "Drive", "Drive", 0.0f, 100.0f, 0.0f, 0.0f, "0.00", {} },
        { "ClipMode", "Mode", 0.0f, 9.0f, 0.0f, 0.0f, "Hard",
          { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" } },
        { "DualMono", "Channel Mode (ignored in mono)", 0.0f, 1.0f, 0.0f, 0.0f, "Stereo", { "Stereo", "Dual Mono" } },
        { "OutputHPF", "HPF", 0.0f, 500.0f, 0.0f, 0.0f, "Off", {} },
        { "OutputLPF", "LPF", 5.0f, 20000.0f, 20000.0f, 1.0f, "Off", {} },
    };
    return rows;
}

class HostedParametersTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
    }

    juce::AudioProcessorParameter& parameter (const ParameterRow& row)
    {
        auto* found = plugin->findParameter (row.hostName);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter named ") + row.hostName);
        return *found;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_P (HostedParametersTest, HostSeesTheProductAndMaker)
{
    EXPECT_EQ ((*plugin)->getName(), "BRASHIVORE");
    EXPECT_EQ (plugin->getDescription().name, "BRASHIVORE");
    EXPECT_EQ (plugin->getDescription().manufacturerName, "Tobrek");
    EXPECT_FALSE (plugin->getDescription().isInstrument);
}

TEST_P (HostedParametersTest, HostSeesFourteenParametersInOrder)
{
    juce::StringArray expected, seen;
    for (const auto& row : parameterTable())
        expected.add (row.hostName);
    for (auto* p : plugin->getPluginParameters())
        seen.add (p->getName (1024));

    // VST3 keeps the plug-in's order; JUCE's LV2 hosting orders parameters by their
    // URIs (groups, then IDs), so there only the set is the plug-in's.
    if (GetParam() == Format::lv2)
    {
        expected.sort (false);
        seen.sort (false);
    }
    EXPECT_EQ (seen.joinIntoString (" | "), expected.joinIntoString (" | "));
    EXPECT_NE ((*plugin)->getBypassParameter(), nullptr) << "the wrapper's host bypass is missing";
}

// Hosts store automation and projects against these identities, so they must follow
// the plug-in's parameter IDs: VST3 uses the ID's hash (sign bit cleared), LV2 the
// plug-in URI with the ID appended.
TEST_P (HostedParametersTest, ParameterIdentitiesFollowThePluginIds)
{
    for (const auto& row : parameterTable())
    {
        SCOPED_TRACE (row.id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter (row));
        ASSERT_NE (hosted, nullptr);
        const auto expected = GetParam() == Format::vst3
                                  ? juce::String ((juce::uint32) juce::String (row.id).hashCode() & 0x7fffffffu)
                                  : "des:" + juce::String (BRASHIVORE_LV2_URI) + ":" + row.id;
        EXPECT_EQ (hosted->getParameterID(), expected);
    }
}

TEST_P (HostedParametersTest, DefaultsAndRangesMatchTheTable)
{
    for (const auto& row : parameterTable())
    {
        SCOPED_TRACE (row.hostName);
        auto& p = parameter (row);

        if (GetParam() == Format::vst3)
        {
            // VST3 carries the plug-in's own normalised mapping and texts.
            EXPECT_NEAR (p.getDefaultValue(), row.defaultNormalised, 1.0e-5f);
            EXPECT_EQ (p.getText (p.getDefaultValue(), 1024), juce::String (row.defaultText));
        }
        else
        {
            // LV2 carries plain values over a linear port range, and no text conversion
            // for continuous parameters: the host shows the plain number.
            const auto linearDefault = (row.defaultValue - row.minimum) / (row.maximum - row.minimum);
            EXPECT_NEAR (p.getDefaultValue(), linearDefault, 1.0e-5f);
            if (row.choices.empty())
            {
                EXPECT_FLOAT_EQ (p.getText (0.0f, 1024).getFloatValue(), row.minimum);
                EXPECT_FLOAT_EQ (p.getText (1.0f, 1024).getFloatValue(), row.maximum);
                EXPECT_NEAR (p.getText (p.getDefaultValue(), 1024).getFloatValue(), row.defaultValue, 1.0e-3f);
            }
        }

        if (! row.choices.empty())
        {
            EXPECT_TRUE (p.isDiscrete());
            EXPECT_EQ (p.getNumSteps(), (int) row.choices.size());
        }
        if (GetParam() == Format::lv2) // VST3 has no boolean flag, only a step count
        {
            EXPECT_EQ (p.isBoolean(), juce::String (row.hostName) == "Bypass");
        }
    }
}

TEST_P (HostedParametersTest, ChoiceTextsFollowTheChoiceIndex)
{
    for (const auto& row : parameterTable())
    {
        if (row.choices.empty())
            continue;
        if (GetParam() == Format::lv2 && row.choices.size() > 2 && ! lv2ChoiceScalePointsAreIndices)
            continue;

        SCOPED_TRACE (row.hostName);
        auto& p = parameter (row);
        const auto last = (float) (row.choices.size() - 1);

        // JUCE's LV2 hosting names values only for a port's enumeration property, which
        // a parameter does not carry: it shows a list of choices as integers and the
        // bool as "Off"/"On", and reads numbers only.
        const bool lv2 = GetParam() == Format::lv2;
        const auto shown = [&] (size_t i) {
            return lv2 && juce::String (row.id) != "Bypass" ? juce::String ((int) i) : juce::String (row.choices[i]);
        };
        const auto typed = [&] (size_t i) { return lv2 ? juce::String ((int) i) : juce::String (row.choices[i]); };

        const auto defaultIndex = (size_t) juce::roundToInt (p.getDefaultValue() * last);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 1024), shown (defaultIndex));
        EXPECT_EQ (juce::String (row.choices[defaultIndex]), juce::String (row.defaultText));
        for (size_t i = 0; i < row.choices.size(); ++i)
        {
            const auto position = (float) i / last;
            EXPECT_EQ (p.getText (position, 1024), shown (i)) << "choice " << i;
            EXPECT_NEAR (p.getValueForText (typed (i)), position, 1.0e-5f) << typed (i);
        }
    }

    if (GetParam() == Format::lv2 && ! lv2ChoiceScalePointsAreIndices)
        GTEST_SKIP() << "choices beyond two not checked: the LV2 bundle's scale points are normalised positions";
}

// Texts the plug-in's own conversions give for chosen positions, in both directions.
// Only VST3 hands these to the host; an LV2 host formats plain port values itself.
TEST_P (HostedParametersTest, PluginTextsReachTheHost)
{
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "LV2 carries no text conversion for continuous parameters";

    struct ToText
    {
        const char* hostName;
        float normalised;
        const char* text;
    };
    const ToText toText[] {
        { "Ceiling", 0.5f, "-12.00 dB" },  { "Ceiling", 0.25f, "-30.00 dB" }, { "Ceiling", 0.0f, "-48.00 dB" },
        { "In", 0.0f, "-24.00 dB" },       { "Out", 1.0f, "24.00 dB" },       { "Mid", 0.0f, "Off" },
        { "Side", 0.75f, "6.00 dB" },      { "HPF", 0.0f, "Off" },            { "HPF", 0.5f, "100 Hz" },
        { "HPF", 1.0f, "500 Hz" },         { "LPF", 1.0f, "Off" },            { "LPF", 0.5f, "5000 Hz" },
        { "LPF", 0.0f, "5 Hz" },           { "Drive", 1.0f, "100.00" },        { "Bypass", 1.0f, "On" },
    };
    for (const auto& c : toText)
    {
        auto* p = plugin->findParameter (c.hostName);
        ASSERT_NE (p, nullptr) << c.hostName;
        EXPECT_EQ (p->getText (c.normalised, 1024), juce::String (c.text)) << c.hostName << " at " << c.normalised;
    }

    struct FromText
    {
        const char* hostName;
        const char* text;
        float normalised;
    };
    const FromText fromText[] {
        { "Ceiling", "-12 dB", 0.5f }, { "Ceiling", "-30", 0.25f }, { "LPF", "off", 1.0f },
        { "LPF", "5k", 0.5f },         { "HPF", "OFF", 0.0f },      { "HPF", "100 Hz", 0.5f },
        { "Mid", "off", 0.0f },        { "In", "nonsense", 0.5f },  { "Bypass", "TRUE", 1.0f },
        { "Bypass", "yes", 0.0f },
    };
    for (const auto& c : fromText)
    {
        auto* p = plugin->findParameter (c.hostName);
        ASSERT_NE (p, nullptr) << c.hostName;
        EXPECT_NEAR (p->getValueForText (c.text), c.normalised, 1.0e-4f) << c.hostName << " from \"" << c.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedParametersTest, ::testing::Values (Format::vst3, Format::lv2),
                          HostingHelpers::formatTestName);
} // namespace
