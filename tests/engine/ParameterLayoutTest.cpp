/*
 * Pins down what a host sees of the parameters: their order, names, groups and defaults, the
 * curves between normalised and real values, and the text shown and accepted for each. The fixture
 * owns a processor and goes through its parameter objects, so text and range limits are tested
 * together, while the mapping functions are also called directly. Values in the tables are in the
 * parameter's own units, and the helpers convert them to and from the 0 to 1 range that JUCE uses.
 */
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture for each test, so a test starts from a fresh processor.
struct ParamFixture : ::testing::Test
{
    BrashivoreAudioProcessor proc;

    // The id must name an existing parameter, because the result of the lookup is dereferenced
    // here.
    juce::RangedAudioParameter& param (const char* id) { return *proc.getValueTreeState().getParameter (id); }

    juce::String textAt (const char* id, float value)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (value), 64);
    }

    // What the host gets when the user types `text`, in the parameter's units.
    float valueFor (const char* id, const juce::String& text)
    {
        // The parsed text comes back as a normalised value, so it has also been held to the
        // parameter's range: "-100" for Ceiling ends up as -48.
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};
} // namespace

TEST_F (ParamFixture, HostOrderGroupsNamesAndDefaults)
{
    const auto& params = proc.getParameters();
    // Groups stay contiguous in this flat list: general, advanced, clipping, then eq. Hosts may
    // address parameters by index, so moving one can redirect existing automation.
    const char* hostOrder[] = { "Bypass", "Input", "Output", "MidVolume", "SideVolume", "MSPostClip", "SafeLimiterMode",
                                "Oversampling", "Ceiling", "Drive", "ClipMode", "DualMono", "OutputHPF", "OutputLPF" };
    // A wrong count stops the test here, before the loop dereferences entries by index.
    ASSERT_EQ (params.size(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID(), hostOrder[i]) << i;

    struct Row { const char* id; const char* name; float defaultValue; const char* label; const char* group; };
    const Row rows[] = {
        { "Input", "In", 0.0f, "dB", "general" },           { "Ceiling", "Ceiling", 0.0f, "dB", "clipping" },
        { "Output", "Out", 0.0f, "dB", "general" },         { "Drive", "Drive", 0.0f, "", "clipping" },
        { "ClipMode", "Mode", 0.0f, "", "clipping" },       { "Oversampling", "Oversampling", 0.0f, "", "advanced" },
        { "DualMono", "Channel Mode (ignored in mono)", 0.0f, "", "clipping" },
        { "MSPostClip", "M/S Positioning", 0.0f, "", "advanced" },
        { "SafeLimiterMode", "Limiter Mode", 1.0f, "", "advanced" },
        { "MidVolume", "Mid", 0.0f, "dB", "general" },      { "SideVolume", "Side", 0.0f, "dB", "general" },
        { "OutputHPF", "HPF", 0.0f, "Hz", "eq" },           { "OutputLPF", "LPF", 20000.0f, "Hz", "eq" },
        { "Bypass", "Bypass", 0.0f, "", "general" },
    };
    for (const auto& r : rows)
    {
        auto& p = param (r.id);
        EXPECT_EQ (p.getName (100), r.name) << r.id;
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), r.defaultValue, 1.0e-3f) << r.id;
        EXPECT_EQ (p.getLabel(), r.label) << r.id;
        // JUCE lists the enclosing groups from the outermost inwards, and getFirst gives null for
        // an empty list.
        const auto* group = proc.getParameterTree().getGroupsForParameter (&p).getFirst();
        ASSERT_NE (group, nullptr) << r.id;
        EXPECT_EQ (group->getID(), r.group) << r.id;
    }
}

TEST (ParameterMapping, BreakpointsAndInverses)
{
    using namespace ParameterLayout;
    EXPECT_FLOAT_EQ (ceilingFromNormalised (0.5f), -12.0f);
    // The lower half of the travel runs linearly from -48 to -12 dB, so a quarter gives -48 + 0.5
    // * 36 = -30.
    EXPECT_FLOAT_EQ (ceilingFromNormalised (0.25f), -30.0f);
    EXPECT_FLOAT_EQ (ceilingToNormalised (-12.0f), 0.5f);
    EXPECT_NEAR (highPassToNormalised (100.0f), 0.5f, 1.0e-6f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (19999.0f), 1.0f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (lowPassFromNormalised (0.995f), 20000.0f);
    // Between 0.5 and 0.995 the cutoff climbs exponentially from 5000 towards 20000 Hz, so 0.994
    // lies near 19944 Hz. From 0.995 up it is exactly 20000.
    EXPECT_NEAR (lowPassFromNormalised (0.994f), 5000.0f * std::exp (0.494f / 0.495f * std::log (4.0f)), 0.5f);
    EXPECT_FLOAT_EQ (midSideFromNormalised (0.0f), -61.0f);
    EXPECT_FLOAT_EQ (midSideFromNormalised (0.5f), 0.0f);

    struct Mapping { float (*from) (float); float (*to) (float); float maxP; };
    // The low-pass round trip stops at 0.994: positions from 0.995 up share 20000 Hz, which maps
    // back to 1.0 and not to where it started.
    const Mapping mappings[] = { { ceilingFromNormalised, ceilingToNormalised, 1.0f },
                                 { midSideFromNormalised, midSideToNormalised, 1.0f },
                                 { highPassFromNormalised, highPassToNormalised, 1.0f },
                                 { lowPassFromNormalised, lowPassToNormalised, 0.994f } };
    for (const auto& m : mappings)
        for (float p = 0.0f; p <= m.maxP; p += 0.0125f)
            EXPECT_NEAR (m.to (m.from (p)), p, 2.0e-5f) << p;
}

TEST_F (ParamFixture, ValueToText)
{
    struct Row { const char* id; float value; const char* text; };
    // The rows sit on the edges of the formatting. A tiny negative must not print as "-0.00", Mid
    // and Side turn to "Off" between -60.4 and -60.5, and the low-pass already reads "Off" at
    // 19999.
    const Row rows[] = {
        { "Ceiling", -12.0f, "-12.00 dB" }, { "Ceiling", -3.5f, "-3.50 dB" }, { "Input", -0.004f, "0.00 dB" },
        { "Output", 24.0f, "24.00 dB" },    { "MidVolume", -61.0f, "Off" },   { "MidVolume", -60.4f, "-60.40 dB" },
        { "SideVolume", -60.5f, "Off" },    { "OutputHPF", 0.0f, "Off" },     { "OutputHPF", 4.999f, "5 Hz" },
        { "OutputHPF", 250.0f, "250 Hz" },  { "OutputLPF", 20000.0f, "Off" }, { "OutputLPF", 19999.0f, "Off" },
        { "OutputLPF", 5000.0f, "5000 Hz" }, { "Bypass", 1.0f, "On" },         { "Bypass", 0.0f, "Off" },
        { "ClipMode", 8.0f, "Exciter" },    { "Oversampling", 2.0f, "ULTRA" }, { "SafeLimiterMode", 2.0f, "Aggro" },
        { "DualMono", 1.0f, "Dual Mono" },  { "MSPostClip", 1.0f, "Post Clipping" }, { "Drive", 42.5f, "42.50" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (textAt (r.id, r.value), r.text) << r.id << " " << r.value;

    // Whole hertz round halves to the even neighbour.
    EXPECT_EQ (ParameterLayout::highPassText (100.5f), "100 Hz");
    EXPECT_EQ (ParameterLayout::highPassText (101.5f), "102 Hz");
    EXPECT_EQ (ParameterLayout::lowPassText (1000.5f), "1000 Hz");
}

TEST_F (ParamFixture, TextToValue)
{
    struct Row { const char* id; const char* text; float value; };
    // A "k" multiplies by 1000, so "0.2k" is 200, and "Off" means a different value for each
    // parameter. Malformed numbers such as "1e3" or "--1" parse as 0, which the range then limits:
    // "garbage" becomes 5 Hz on the low-pass.
    const Row rows[] = {
        { "MidVolume", "off", -61.0f },  { "MidVolume", " OFF ", -61.0f }, { "SideVolume", "-6 dB", -6.0f },
        { "OutputHPF", "0.2k", 200.0f }, { "OutputHPF", "Off", 0.0f },     { "OutputLPF", "5 kHz", 5000.0f },
        { "OutputLPF", "5k", 5000.0f },  { "OutputLPF", "5000hz", 5000.0f }, { "OutputLPF", "off", 20000.0f },
        { "OutputLPF", "garbage", 5.0f }, { "Drive", "12%", 12.0f },        { "Input", "1e3", 0.0f },
        { "Input", "--1", 0.0f },        { "Input", "1 2", 0.0f },          { "Input", ".", 0.0f },
        { "Input", "+.5", 0.5f },        { "Input", "-3.25dB", -3.25f },    { "Ceiling", "-100", -48.0f },
        { "Bypass", "TRUE", 1.0f },      { "Bypass", "On", 1.0f },          { "Bypass", "1", 1.0f },
        { "Bypass", "yes", 0.0f },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (valueFor (r.id, r.text), r.value, 0.01f) << r.id << " '" << r.text << "'";

    // Calls the parser directly, so the 0 is its own answer to malformed text and owes nothing to
    // a parameter's range.
    EXPECT_EQ (ParameterLayout::parseParameterText ("1.2.3"), 0.0f);
    EXPECT_EQ (ParameterLayout::parseParameterText ("2k%"), 0.0f) << "the percent sign comes after the unit";
}
