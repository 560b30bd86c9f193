// Loading preset files into the live parameters.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "state/BaselineBlob.h"
#include "state/FactoryPresets.h"

using namespace PresetTestSupport;

namespace
{
// Gives each test its own processor and a private folder that is deleted afterwards. The manager
// is built from the other two members, so it is declared last; it is then also destroyed first,
// before the folder goes.
class PresetLoading : public ::testing::Test
{
protected:
    PresetLoading() : manager (processor.getValueTreeState(), BrashivoreAudioProcessor::productName, root.get().getChildFile ("Presets")) {}

    // Creates the parent folders before writing. Calls that keep the default name overwrite the
    // same file, which lets the loops below load case after case from one path.
    juce::File write (const juce::String& text, const juce::String& name = "User/Test.tob") const
    {
        auto f = manager.presetsRoot.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    BrashivoreAudioProcessor processor;
    TempFolder root;
    PresetManager manager;
};
} // namespace

TEST_F (PresetLoading, AppliesValuesMapsClipperAndNeverChangesBypass)
{
    // Clipper decides SafeLimiterMode whichever of the two comes first in the file: "1" gives mode
    // 1, and " 0.2 " counts as off and gives mode 0, although the file asks for mode 2 both times.
    // ClipMode 2.6 rounds to 3.
    const struct
    {
        const char* name;
        juce::String params;
        bool liveBypass;
        const char* id;
        float expected;
    } cases[] = {
        { "Clipper on overrides the file's limiter mode", param ("Clipper", "1") + param ("SafeLimiterMode", "2"), false, "SafeLimiterMode", 1.0f },
        { "Clipper off overrides it too", param ("SafeLimiterMode", "2") + param ("Clipper", " 0.2 "), false, "SafeLimiterMode", 0.0f },
        { "Bypass in the file is ignored", param ("Bypass", "1") + param ("Drive", "12"), false, "Bypass", 0.0f },
        { "Live bypass stays on", param ("Bypass", "0"), true, "Bypass", 1.0f },
        { "Missing parameters take their defaults", param ("Drive", "12"), false, "OutputHPF", 0.0f },
        { "Values are clamped", param ("Input", "30"), false, "Input", 24.0f },
        { "Choices snap", param ("ClipMode", "2.6"), false, "ClipMode", 3.0f },
    };

    for (const auto& c : cases)
    {
        // These starting values differ from what the cases expect, so a load that did nothing
        // would show: OutputHPF has to fall from 100 to its default 0, and the limiter mode has to
        // leave 2.
        setLiveValue (processor, "OutputHPF", 100.0f);
        setLiveValue (processor, "SafeLimiterMode", 2.0f);
        setLiveValue (processor, "Bypass", c.liveBypass ? 1.0f : 0.0f);

        EXPECT_TRUE (manager.loadPreset (write (presetText (c.params)))) << c.name;
        EXPECT_FLOAT_EQ (liveValue (processor, c.id), c.expected) << c.name;
    }
}

TEST_F (PresetLoading, RejectedFilesChangeNothing)
{
    // The padding is 120000 comments of 12 bytes, about 1.44 MB. Comments are legal XML, so size
    // is the only ground for refusing this file.
    const juce::String bigButValid = presetText (param ("Drive", "1") + juce::String::repeatedString ("<!-- pad -->", 120000));

    // Many rows put a valid Drive of 12 ahead of the bad part, so a loader that applied values
    // while still reading would be caught with Drive moved. The first row turns "/>" into ">",
    // which leaves PARAM unclosed.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "XML error", presetText (param ("Drive", "12")).replace ("/>", ">") },
        { "Unknown ID", presetText (param ("Drive", "12") + param ("Warmth", "1")) },
        { "Value with a unit", presetText (param ("Input", "3dB")) },
        { "Other root", presetText (param ("Drive", "12"), "SomethingElse") },
        { "Root in other case", presetText (param ("Drive", "12"), "brashivoreparams") },
        { "Text inside", presetText (param ("Drive", "12") + "hello\n") },
        { "DOCTYPE with entities",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"12\">]>\n<BRASHIVOREParams>\n"
              + param ("Drive", "&a;") + "</BRASHIVOREParams>\n" },
        { "Nested far too deep", juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000) },
        { "Over a megabyte", bigButValid },
        { "Empty", "" },
    };

    for (const auto& c : cases)
    {
        setLiveValue (processor, "Drive", 33.0f);
        setLiveValue (processor, "Input", -5.0f);
        // copyState brings the current parameter values into the tree before copying it, so the
        // text covers all parameters and not just the two set above.
        const auto before = processor.getValueTreeState().copyState().toXmlString();

        EXPECT_FALSE (manager.loadPreset (write (c.text))) << c.name;
        EXPECT_EQ (processor.getValueTreeState().copyState().toXmlString(), before) << c.name;
    }

    // An empty path, a missing file and a folder all have to fail as well.
    EXPECT_FALSE (manager.loadPreset (juce::File()));
    EXPECT_FALSE (manager.loadPreset (manager.presetsRoot.getChildFile ("User/Missing.tob")));
    EXPECT_FALSE (manager.loadPreset (manager.userDir));
}

TEST_F (PresetLoading, EveryFactoryPresetLoadsWithItsValues)
{
    // The presets are loaded from the factory folder, which this test does not fill, so it relies
    // on the manager having put them there. The expected values come from the embedded data,
    // parsed separately.
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto& preset = FactoryPresets::get (i);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (preset.data, preset.size));
        ASSERT_NE (xml, nullptr) << preset.fileName;

        // Moves Input before each load, so a preset that lists it has to set it again.
        setLiveValue (processor, "Input", 7.0f);
        ASSERT_TRUE (manager.loadPreset (manager.factoryDir.getChildFile (preset.fileName))) << preset.fileName;

        for (auto* p : xml->getChildIterator())
        {
            const auto id = p->getStringAttribute ("id");
            auto* parameter = processor.getValueTreeState().getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            // The file's number is snapped to the parameter's legal steps first, as the live value
            // will be. The tolerance below covers the float error of converting to 0..1 and back.
            const auto expected = parameter->getNormalisableRange().snapToLegalValue ((float) p->getDoubleAttribute ("value"));
            EXPECT_NEAR (liveValue (processor, id.toRawUTF8()), expected, 1.0e-3f) << preset.fileName << " " << id;
        }
    }
}

TEST_F (PresetLoading, ReadingATreeLeavesTheLiveParametersAloneAndGivesTheLoadedBaseline)
{
    setLiveValue (processor, "Drive", 40.0f);
    setLiveValue (processor, "Bypass", 1.0f);
    // All three values differ from the live state or need snapping, so both a leak into the live
    // parameters and a skipped correction would be noticed.
    const auto file = write (presetText (param ("Drive", "12.4") + param ("ClipMode", "2.6") + param ("Bypass", "0")));

    const auto tree = manager.readPresetTree (file);
    ASSERT_TRUE (tree.isValid());
    EXPECT_FLOAT_EQ (liveValue (processor, "Drive"), 40.0f) << "nothing live moved";
    EXPECT_FALSE (manager.readPresetTree (write ("<BRASHIVOREParams><PARAM id=\"Drive\" value=\"x\"/></BRASHIVOREParams>", "User/Bad.tob")).isValid());
    EXPECT_FALSE (manager.readPresetTree (manager.presetsRoot.getChildFile ("User/Missing.tob")).isValid());

    // The baseline made from the tree is the one a real load would commit.
    auto& apvts = processor.getValueTreeState();
    // Must run before the load, while Drive is still 40 live and 12.4 in the tree. Only then does
    // equality with the later blob prove that the values came from the tree.
    const auto fromTree = writeBaselineBlob (apvts, tree);
    ASSERT_TRUE (manager.loadPreset (file));
    EXPECT_EQ (fromTree, writeBaselineBlob (apvts));
    EXPECT_FLOAT_EQ (liveValue (processor, "Bypass"), 1.0f);
}
