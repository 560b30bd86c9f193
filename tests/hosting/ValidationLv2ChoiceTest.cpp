// The LV2 bundle's choice parameters, read as an LV2 host reads them (lilv over the
// installed Turtle) and used as a host uses them (JUCE's LV2 hosting): each is an
// integer parameter whose scale points carry the choice indices its range is made
// of, and every choice a host sets arrives in the plug-in as that choice and comes
// back to a host.
#include "Lv2BundleReader.h"
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
using namespace ValidationHelpers;

struct Choice
{
    const char* id;
    const char* label; // the host name
    int defaultIndex;
    std::vector<const char*> names;
};

const std::vector<Choice>& choiceParameters()
{
    static const std::vector<Choice> rows {
        { "ClipMode", "Mode", 0, { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" } },
        { "Oversampling", "Oversampling", 0, { "ZERO", "HQ", "ULTRA" } },
        { "SafeLimiterMode", "Limiter Mode", 1, { "Off", "Safe", "Aggro" } },
        { "DualMono", "Channel Mode (ignored in mono)", 0, { "Stereo", "Dual Mono" } },
        { "MSPostClip", "M/S Positioning", 0, { "Pre Clipping", "Post Clipping" } },
    };
    return rows;
}

juce::File bundleFolder()
{
    return juce::File (BRASHIVORE_LV2_PATH);
}

constexpr const char* atomInt = "http://lv2plug.in/ns/ext/atom#Int";
constexpr const char* atomBool = "http://lv2plug.in/ns/ext/atom#Bool";

// What JUCE's LV2 hosting shows for a choice: it names values only for a port's
// enumeration property, which a parameter does not carry, so an integer parameter
// shows its number (hosts that read scale points show their labels).
juce::String hostText (int index)
{
    return juce::String (index);
}

// The plug-in's own parameter values inside a state saved through JUCE's LV2 hosting:
// the wrapper stores the plug-in's state block (in JUCE's base64) as its state string,
// and that block holds the active slot's parameter tree.
juce::StringPairArray pluginValuesInLv2State (const juce::MemoryBlock& state)
{
    juce::StringPairArray values;
    const auto text = state.toString();
    const juce::String key (":StateString> \"");
    const auto start = text.indexOf (key);
    if (start < 0)
        return values;
    const auto from = start + key.length();
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text.substring (from, text.indexOfChar (from, '"'))))
        return values;

    const auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (root == nullptr || ! root->hasTagName ("BrashivoreState"))
        return values;
    const auto* slot = root->getChildByName (root->getIntAttribute ("isStateA", 1) != 0 ? "STATE_A" : "STATE_B");
    juce::MemoryBlock snapshot;
    if (slot == nullptr || ! snapshot.fromBase64Encoding (slot->getAllSubText().trim()))
        return values;

    if (const auto tree = juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), (int) snapshot.getSize()))
        for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
            values.set (param->getStringAttribute ("id"), param->getStringAttribute ("value"));
    return values;
}

// The bundle as lilv reads it: each choice parameter is an integer over the choice
// indices, with one scale point per choice, labelled in order; "Bypass" is a bool
// whose range is false..true (no numeric bounds, which a host reading booleans
// would take for false..false); no parameter carries a port's properties; nothing
// carries scale points that fall outside its range.
TEST (ValidationLv2ChoiceTest, BundleScalePointsHoldChoiceIndices)
{
    juce::String error;
    const auto parameters = Lv2BundleReader::readParameters (bundleFolder(), BRASHIVORE_LV2_URI, error);
    ASSERT_FALSE (parameters.empty()) << error;
    EXPECT_EQ (parameters.size(), 14u);

    for (const auto& choice : choiceParameters())
    {
        SCOPED_TRACE (choice.id);
        const auto found = std::find_if (parameters.begin(), parameters.end(), [&] (const auto& p) {
            return p.uri == juce::String (BRASHIVORE_LV2_URI) + ":" + choice.id;
        });
        ASSERT_NE (found, parameters.end());
        const auto& p = *found;
        const auto last = (float) choice.names.size() - 1.0f;

        EXPECT_EQ (p.label, juce::String (choice.label));
        EXPECT_EQ (p.range, juce::String (atomInt));
        EXPECT_EQ (p.minimum, 0.0f);
        EXPECT_EQ (p.maximum, last);
        EXPECT_EQ (p.defaultValue, (float) choice.defaultIndex);

        ASSERT_EQ (p.scalePoints.size(), choice.names.size());
        auto points = p.scalePoints;
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ (points[i].value, (float) i) << "scale point " << i << " (" << points[i].label << ")";
            EXPECT_EQ (points[i].label, juce::String (choice.names[i])) << "scale point " << i;
        }
    }

    for (const auto& p : parameters)
    {
        SCOPED_TRACE (p.uri);
        EXPECT_FALSE (p.enumeration || p.toggled) << "a port's property on a parameter";
        const bool toggle = p.range == juce::String (atomBool);
        EXPECT_EQ (toggle, p.uri.endsWith (":Bypass"));
        if (toggle)
        {
            EXPECT_TRUE (std::isnan (p.minimum) && std::isnan (p.maximum)) << "numeric bounds on a toggle";
        }
        const auto minimum = toggle ? 0.0f : p.minimum, maximum = toggle ? 1.0f : p.maximum;
        EXPECT_FALSE (std::isnan (minimum) || std::isnan (maximum) || std::isnan (p.defaultValue));
        EXPECT_LE (minimum, p.defaultValue);
        EXPECT_LE (p.defaultValue, maximum);
        std::set<float> seen;
        for (const auto& point : p.scalePoints)
        {
            EXPECT_GE (point.value, minimum) << point.label;
            EXPECT_LE (point.value, maximum) << point.label;
            EXPECT_TRUE (seen.insert (point.value).second) << "two scale points at " << point.value;
        }
    }
}

// Each choice set through JUCE's LV2 hosting: the host shows it, the plug-in holds
// exactly that choice index, and a second instance restored from the saved state
// tells its host the same choice.
TEST (ValidationLv2ChoiceTest, EveryChoiceReachesThePluginAndComesBack)
{
    HostedPlugin writer (Format::lv2, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    HostedPlugin reader (Format::lv2, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    ASSERT_NE (writer.get(), nullptr) << writer.getError();
    ASSERT_NE (reader.get(), nullptr) << reader.getError();
    prepareAndSettle (writer, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
    prepareAndSettle (reader, HostingHelpers::defaultRate, HostingHelpers::defaultBlock);

    for (const auto& choice : choiceParameters())
    {
        auto& written = parameterById (writer, choice.id);
        auto& read = parameterById (reader, choice.id);
        const auto count = (int) choice.names.size();
        EXPECT_EQ (written.getName (1024), juce::String (choice.label));
        EXPECT_EQ (written.getCurrentValueAsText(), hostText (choice.defaultIndex)) << choice.id << " default";

        // Every choice, starting from the one after the default, so each is a change.
        for (int step = 1; step <= count; ++step)
        {
            const auto index = (choice.defaultIndex + step) % count;
            const juce::String name (choice.names[(size_t) index]);
            SCOPED_TRACE (std::string (choice.id) + " = " + name.toStdString());

            setById (writer, choice.id, choicePosition (index, count));
            EXPECT_EQ (written.getCurrentValueAsText(), hostText (index)) << "the writing host's label";

            juce::MemoryBlock state;
            writer->getStateInformation (state);
            const auto inPlugin = pluginValuesInLv2State (state);
            ASSERT_TRUE (inPlugin.containsKey (choice.id)) << "no value in the saved state";
            EXPECT_EQ (inPlugin[choice.id].getFloatValue(), (float) index) << "the plug-in's value";

            reader->setStateInformation (state.getData(), (int) state.getSize());
            settle (*reader.get(), HostingHelpers::defaultRate, HostingHelpers::defaultBlock, 20.0);
            EXPECT_NEAR (read.getValue(), choicePosition (index, count), 1.0e-5f) << "the reading host's value";
            EXPECT_EQ (read.getCurrentValueAsText(), hostText (index)) << "the reading host's label";
        }
    }

    // "Oversampling" is heard too: the latency the host reads follows the choice.
    const auto oversampled = HostingHelpers::expectedOversampledLatency (HostingHelpers::defaultRate);
    for (const auto& [position, latency] : { std::pair { ultra, oversampled }, std::pair { zero, 0 }, std::pair { hq, oversampled } })
    {
        setById (writer, "Oversampling", position);
        EXPECT_EQ (HostingHelpers::settleLatency (*writer.get(), latency), latency) << oversamplingName (position);
    }
}
} // namespace
