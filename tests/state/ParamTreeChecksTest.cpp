/*
 * Exercises the layer that checks stored parameter XML before it reaches the live parameters:
 * strict number parsing, a yes/no check on an XmlElement, and validation that repairs a ValueTree
 * in place. One fixture supplies a real processor, so the expected limits and defaults depend on
 * that processor's own parameters. The XML check tolerates tags in another case, while tree
 * validation needs the exact root tag and passes over children whose tag differs in case.
 * Validation either succeeds and may rewrite the tree, or fails and leaves it as it was.
 */
#include <gtest/gtest.h>

#include "engine/BrashivoreAudioProcessor.h"
#include "state/ParamTreeChecks.h"

namespace
{
struct ParamTreeChecks : ::testing::Test
{
    // Must stay above params, which is a reference obtained from this member during construction.
    // GoogleTest builds a new fixture for each test, so no parameter change carries over.
    BrashivoreAudioProcessor processor;
    juce::AudioProcessorValueTreeState& params = processor.getValueTreeState();

    std::unique_ptr<juce::XmlElement> xml (const juce::String& text) { return juce::parseXML (text); }

    // Text that does not parse also counts as refused, so a false result alone does not tell
    // whether the parser or checkParamXml turned it down.
    bool check (const juce::String& text)
    {
        auto element = xml (text);
        return element != nullptr && checkParamXml (*element, params, legacyParamIds());
    }

    // Returns the first exact "PARAM" match, passing over a lower-case "param". A missing entry
    // gives NaN, which equals nothing, so an EXPECT_EQ on it fails instead of matching a real
    // value such as 0.
    static double valueOf (const juce::ValueTree& tree, const juce::String& id)
    {
        for (const auto& child : tree)
            if (child.hasType ("PARAM") && child["id"].toString() == id)
                return (double) child["value"];
        return std::numeric_limits<double>::quiet_NaN();
    }

    // Unlike valueOf, this ignores the tag, so a lower-case "param" with the same id is counted
    // too.
    static int countOf (const juce::ValueTree& tree, const juce::String& id)
    {
        int n = 0;
        for (const auto& child : tree)
            if (child["id"].toString() == id)
                ++n;
        return n;
    }
};
} // namespace

TEST (ParamValueText, StrictNumbersOnly)
{
    struct Case { const char* text; bool ok; double value; };
    // Spaces and tabs around a number are allowed, but not inside it or followed by a unit.
    // "1e400" is well formed yet too large for a double, so it is refused and not turned into
    // infinity. Zeros padding an exponent are harmless: "1e-0000000002" is 0.01.
    const Case cases[] = {
        { "12", true, 12.0 },        { " 12 \t", true, 12.0 },   { "+.5", true, 0.5 },     { "5.", true, 5.0 },
        { "-3.25", true, -3.25 },    { "1e3", true, 1000.0 },    { "2.5E-1", true, 0.25 }, { "1e+2", true, 100.0 },
        { "12dB", false, 0 },        { "1,5", false, 0 },        { "0x10", false, 0 },     { "inf", false, 0 },
        { "nan", false, 0 },         { "1e", false, 0 },         { "--1", false, 0 },      { "1e400", false, 0 },
        { ".", false, 0 },           { "", false, 0 },           { "1 2", false, 0 },      { "1..2", false, 0 },
        { "+", false, 0 },           { "e5", false, 0 },         { "1e99999", false, 0 },  { "1e-0000000002", true, 0.01 },
    };
    for (const auto& c : cases)
    {
        // No row expects -999, so a parser that reports success without writing its result is
        // caught.
        double out = -999.0;
        EXPECT_EQ (parseParamValueText (c.text, out), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ (out, c.value) << c.text;
        }
    }

    // A thousand-digit integer part is refused rather than misread.
    double out = 0.0;
    EXPECT_FALSE (parseParamValueText (juce::String::repeatedString ("9", 1000), out));
}

TEST_F (ParamTreeChecks, CheckParamXmlCases)
{
    struct Case { const char* xml; bool ok; };
    // Repeated ids are compared as numbers: "-3" with "-3.0" agrees and passes, "-3" with "-2"
    // conflicts and fails. Tag case is forgiven, but "input" is not "Input" and an attribute
    // called ID does not count as id. Clipper passes here with legacyParamIds() handed in,
    // although validateParamTree drops it below.
    const Case cases[] = {
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3"/></BRASHIVOREParams>)", true },
        { R"(<brashivoreparams><param id="Input" value="-3"/></brashivoreparams>)", true },
        { R"(<BRASHIVOREParams/>)", true },
        { R"(<BRASHIVOREParams><PARAM id="Clipper" value="2"/></BRASHIVOREParams>)", true },
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3"/><PARAM id="Input" value="-3.0"/></BRASHIVOREParams>)", true },
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3"/><PARAM id="Input" value="-2"/></BRASHIVOREParams>)", false },
        { R"(<Other><PARAM id="Input" value="-3"/></Other>)", false },
        { R"(<BRASHIVOREParams>text<PARAM id="Input" value="-3"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3">x</PARAM></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3"><PARAM id="Drive" value="1"/></PARAM></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="Input"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM ID="Input" value="1"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="input" value="1"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="" value="1"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><PARAM id="Input" value="nan"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams><OTHER id="Input" value="1"/></BRASHIVOREParams>)", false },
        // ValueTree::fromXml would decode these with an unchecked size.
        { R"(<BRASHIVOREParams><PARAM id="Input" value="1" base64:value="2000000000.AAAA"/></BRASHIVOREParams>)", false },
        { R"(<BRASHIVOREParams base64:x="-1."><PARAM id="Input" value="1"/></BRASHIVOREParams>)", false },
        // Read as Drive, written back as MidVolume: ambiguous, so refused.
        { R"(<BRASHIVOREParams><PARAM id="Drive" value="45" id="MidVolume" value="-3"/></BRASHIVOREParams>)", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (check (c.xml), c.ok) << c.xml;
}

TEST_F (ParamTreeChecks, ValidateClampsSnapsDropsAndFills)
{
    // Each entry meets one rule. Input 30 is limited to 24 and its later duplicate 5 is dropped,
    // so the first entry wins. ClipMode 2.4 snaps to 2, and SafeLimiterMode 2.6 also ends at 2,
    // the top of its range. Drive 14.667 goes to the nearest hundredth.
    auto tree = juce::ValueTree::fromXml (R"(<BRASHIVOREParams>
        <PARAM id="Input" value="30"/>
        <PARAM id="ClipMode" value="2.4"/>
        <PARAM id="Drive" value="14.667"/>
        <PARAM id="Clipper" value="3"/>
        <PARAM id="Input" value="5"/>
        <PARAM id="Bypass" value="1"/>
        <PARAM id="SafeLimiterMode" value="2.6"/>
        <param id="Output" value="7"/>
      </BRASHIVOREParams>)");

    // Naming Bypass as excluded both removes the entry the tree holds and stops a default from
    // being added for it.
    ASSERT_TRUE (validateParamTree (tree, params, { "Bypass" }));
    EXPECT_EQ (valueOf (tree, "Input"), 24.0);
    EXPECT_EQ (countOf (tree, "Input"), 1);
    EXPECT_EQ (valueOf (tree, "ClipMode"), 2.0);
    EXPECT_EQ (valueOf (tree, "SafeLimiterMode"), 2.0);
    // The stored value has passed through a float, so it has to be compared with the widened
    // float; the double literal 14.67 is a slightly different number.
    EXPECT_EQ (valueOf (tree, "Drive"), (double) 14.67f);
    EXPECT_EQ (countOf (tree, "Clipper"), 0);
    EXPECT_EQ (countOf (tree, "Bypass"), 0);
    // The input has no OutputLPF, so this is the default that validation filled in.
    EXPECT_EQ (valueOf (tree, "OutputLPF"), 20000.0);
    // The lower-case child stays untouched and "Output" is added as a real entry.
    EXPECT_TRUE (tree.getChildWithName ("param").isValid());
    // Comparing text shows that the value was not even rewritten as a number.
    EXPECT_EQ (tree.getChildWithName ("param")["value"].toString(), "7");
    EXPECT_EQ (valueOf (tree, "Output"), 0.0);

    // Without exclusions a missing Bypass is added.
    auto bare = juce::ValueTree ("BRASHIVOREParams");
    ASSERT_TRUE (validateParamTree (bare, params, {}));
    EXPECT_EQ (countOf (bare, "Bypass"), 1);
    // The empty root gains 14 entries, Bypass among them. This count has to follow when the
    // processor's parameters change.
    EXPECT_EQ (bare.getNumChildren(), 14);

    // Stored as the double of the float: 14.66 reads back as 14.65999984741211.
    auto drive = juce::ValueTree::fromXml (R"(<BRASHIVOREParams><PARAM id="Drive" value="14.66"/></BRASHIVOREParams>)");
    ASSERT_TRUE (validateParamTree (drive, params, {}));
    EXPECT_EQ (valueOf (drive, "Drive"), (double) 14.66f);
}

TEST_F (ParamTreeChecks, ValidateRefusesWithoutTouchingTheTree)
{
    // The lower-case root is refused here although checkParamXml accepts it; the other two fail on
    // the value, one unreadable and one absent.
    const char* refused[] = {
        R"(<brashivoreparams><PARAM id="Input" value="1"/></brashivoreparams>)",
        R"(<BRASHIVOREParams><PARAM id="Input" value="abc"/></BRASHIVOREParams>)",
        R"(<BRASHIVOREParams><PARAM id="Input"/></BRASHIVOREParams>)",
    };
    for (auto* text : refused)
    {
        auto tree = juce::ValueTree::fromXml (text);
        // The snapshot is text because copying a ValueTree only copies a handle to the same data,
        // which would change along with the original.
        const auto before = tree.toXmlString();
        EXPECT_FALSE (validateParamTree (tree, params, {})) << text;
        EXPECT_EQ (tree.toXmlString(), before);
    }
    // A default-constructed tree has no type and is refused, not turned into a new root.
    juce::ValueTree invalid;
    EXPECT_FALSE (validateParamTree (invalid, params, {}));
}

TEST_F (ParamTreeChecks, SetParamInTreeUpdatesFirstOrAppends)
{
    // Two Input entries show that only the first is updated: it becomes -6 while the second keeps
    // its text "2". An id not yet present is appended as a new PARAM at the end.
    auto tree = juce::ValueTree::fromXml (R"(<BRASHIVOREParams><PARAM id="Input" value="1"/><PARAM id="Input" value="2"/></BRASHIVOREParams>)");
    setParamInTree (tree, "Input", -6.0);
    EXPECT_EQ ((double) tree.getChild (0)["value"], -6.0);
    EXPECT_EQ (tree.getChild (1)["value"].toString(), "2");
    setParamInTree (tree, "Drive", 3.0);
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (2).getType().toString(), "PARAM");
    EXPECT_EQ (tree.getChild (2)["id"].toString(), "Drive");
}
