// Damaged and crafted states handed to the plug-in through JUCE's VST3 and LV2
// hosting, as a host does when it opens a damaged project: the wrapper's own part
// of the state (VST3: the "JUCEPrivateData" tail after the plug-in's state; LV2:
// the base64 state string) must not crash the host. After each restore the host
// is alive, the output is finite, and the instance holds either the saved settings
// or the ones it had.
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace ValidationHelpers;
using HostingHelpers::defaultBlock;
using HostingHelpers::defaultRate;

constexpr const char* vst3TailIdentifier = "JUCEPrivateData";

// JUCE's VST3 hosting keeps the state the plug-in's component wrote (the wrapper's
// block) as base64 in an "IComponent" element of its own state.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    juce::MemoryBlock result;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
        {
            child->deleteAllTextElements();
            child->addTextElement (component.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
        }
    return result;
}

bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-4f)
            return false;
    return true;
}

class ValidationDamagedStateTest : public ::testing::Test
{
protected:
    void load (Format format)
    {
        plugin = std::make_unique<HostedPlugin> (format, defaultRate, defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        prepareAndSettle (*plugin, defaultRate, defaultBlock);
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : plugin->getPluginParameters())
            v.push_back (p->getValue());
        return v;
    }

    // Two settings that differ in every continuous parameter and in the choices
    // set here: the saved one and the one the instance has when a damaged copy of
    // the saved one arrives.
    void applySettings (bool saved)
    {
        for (auto* p : plugin->getPluginParameters())
            if (! p->isDiscrete())
                p->setValue (saved ? 0.3f : 0.7f);
        setById (*plugin, "ClipMode", choicePosition (saved ? 3 : 6, 10));
        setById (*plugin, "Oversampling", saved ? hq : zero);
        settle (host(), defaultRate, defaultBlock, 150.0);
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock state;
        host().getStateInformation (state);
        return state;
    }

    void restore (const void* data, size_t size)
    {
        host().setStateInformation (data, (int) size);
        settle (host(), defaultRate, defaultBlock, 50.0);
    }

    // The saved settings, or the unchanged ones; and a finite block of audio.
    void expectSavedOrUnchanged (const std::vector<float>& saved, const std::vector<float>& unchanged,
                                 const std::string& what)
    {
        const auto now = values();
        EXPECT_TRUE (sameValues (now, saved) || sameValues (now, unchanged)) << what << ": a mix of settings";

        const auto input = stereoSine (defaultRate, 200.0, 0.9f, 2048);
        const auto out = playBlocks (host(), input, { defaultBlock });
        EXPECT_LT (firstNonFinite (out), 0) << what << ": non-finite output";
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// The VST3 wrapper stores [plug-in state][0 (8 bytes)][private data][size (8 bytes)]
// ["JUCEPrivateData"]. Every single-byte flip and every truncation of that tail.
TEST_F (ValidationDamagedStateTest, Vst3TailFlipsAndTruncations)
{
    load (Format::vst3);
    auto* hostBypass = host().getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    applySettings (true);
    const auto savedValues = values();
    hostBypass->setValue (1.0f); // the only thing the wrapper keeps in its tail
    settle (host(), defaultRate, defaultBlock, 30.0);
    const auto savedHostState = saveState();
    const auto saved = componentState (savedHostState);

    const auto identifierSize = std::strlen (vst3TailIdentifier);
    ASSERT_GT (saved.getSize(), identifierSize + 16);
    const auto* bytes = static_cast<const char*> (saved.getData());
    ASSERT_EQ (std::memcmp (bytes + saved.getSize() - identifierSize, vst3TailIdentifier, identifierSize), 0);
    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + saved.getSize() - identifierSize - 8, 8);
    const auto tailSize = (size_t) juce::ByteOrder::swapIfBigEndian (privateSize) + identifierSize + 16;
    ASSERT_LT (tailSize, saved.getSize());
    const auto tailStart = saved.getSize() - tailSize;

    applySettings (false);
    hostBypass->setValue (0.0f);
    settle (host(), defaultRate, defaultBlock, 30.0);
    const auto unchangedValues = values();
    const auto unchanged = saveState();

    ASSERT_FALSE (sameValues (savedValues, unchangedValues));

    // The intact state restores everything, the wrapper's bypass included.
    restore (savedHostState.getData(), savedHostState.getSize());
    EXPECT_TRUE (sameValues (values(), savedValues));
    EXPECT_EQ (hostBypass->getValue(), 1.0f) << "the tail's bypass was not restored";

    const auto check = [&] (const juce::MemoryBlock& damaged, const std::string& what) {
        restore (unchanged.getData(), unchanged.getSize());
        const auto state = withComponentState (savedHostState, damaged);
        ASSERT_GT (state.getSize(), 0u);
        restore (state.getData(), state.getSize());
        expectSavedOrUnchanged (savedValues, unchangedValues, what);
    };

    // Each bit on its own, and the whole byte.
    for (auto at = tailStart; at < saved.getSize(); ++at)
    {
        for (const int mask : { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xff })
        {
            auto damaged = saved;
            static_cast<char*> (damaged.getData())[at] ^= (char) mask;
            check (damaged, "byte " + std::to_string (at - tailStart) + " of the tail ^ " + std::to_string (mask));
        }
    }
    for (auto length = tailStart; length < saved.getSize(); ++length)
        check (juce::MemoryBlock (saved.getData(), length), "cut to " + std::to_string (length - tailStart) + " bytes of the tail");

    // Stored sizes that point anywhere: the tail's size field set outright.
    for (const juce::uint64 size : { (juce::uint64) 0, (juce::uint64) tailStart + 1, (juce::uint64) saved.getSize(),
                                     (juce::uint64) saved.getSize() - identifierSize - 8, ~(juce::uint64) 0,
                                     (juce::uint64) 1 << 63, (juce::uint64) 0x7fffffff })
    {
        auto damaged = saved;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
        std::memcpy (static_cast<char*> (damaged.getData()) + saved.getSize() - identifierSize - 8, &littleEndian, 8);
        check (damaged, "stored size " + std::to_string (size));
    }
}

// The LV2 state string (JUCE's base64: "<byte count>.<payload>") with length
// prefixes that are negative, huge or not numbers, and random text.
TEST_F (ValidationDamagedStateTest, Lv2StateStrings)
{
    load (Format::lv2);
    applySettings (true);
    const auto savedValues = values();
    const auto saved = saveState().toString();
    applySettings (false);
    const auto unchangedValues = values();
    const auto unchanged = saveState();
    ASSERT_FALSE (sameValues (savedValues, unchangedValues));

    // The host's state is Turtle; the plug-in's string is the value of its
    // StateString property.
    const juce::String key (":StateString> \"");
    const auto start = saved.indexOf (key) + key.length();
    const auto end = saved.indexOfChar (start, '"');
    ASSERT_GT (start, key.length());
    ASSERT_GT (end, start);
    const auto original = saved.substring (start, end);
    const auto dot = original.indexOfChar ('.');
    ASSERT_GT (dot, 0);
    const auto payload = original.substring (dot + 1);

    const auto withString = [&] (const juce::String& text) { return saved.substring (0, start) + text + saved.substring (end); };

    const auto check = [&] (const juce::String& text, const std::string& what) {
        restore (unchanged.getData(), unchanged.getSize());
        const auto state = withString (text);
        restore (state.toRawUTF8(), state.getNumBytesAsUTF8());
        expectSavedOrUnchanged (savedValues, unchangedValues, what);
    };

    // The intact string restores the saved settings.
    check (original, "the intact string");
    EXPECT_TRUE (sameValues (values(), savedValues));

    const char* prefixes[] { "-570", "-1", "-2147483648", "-99999999999999999999", "4294967295", "2147483647",
                             "99999999999999999999", "1000000000", "0", "", "abc", "12abc", "1e9", "0x10", " 12",
                             "+10", "1.5" };
    for (const auto* prefix : prefixes)
        check (juce::String (prefix) + "." + payload, std::string ("prefix \"") + prefix + "\"");

    const juce::String bare[] { "", ".", "..", payload, "-570@" + payload, original + "." + payload,
                                original.substring (0, original.length() / 2) };
    for (const auto& text : bare)
        check (text, "string \"" + text.substring (0, 40).toStdString() + "\"");

    // Random strings: random bytes (written as Turtle escapes, so the host's parser
    // hands them over), and base64 text behind random prefixes.
    juce::Random random (99);
    const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    for (int i = 0; i < 60; ++i)
    {
        juce::String text;
        const auto length = 1 + random.nextInt (200);
        for (int c = 0; c < length; ++c)
            text << "\\u" << juce::String::toHexString (1 + random.nextInt (254)).paddedLeft ('0', 4);
        check (text, "random bytes " + std::to_string (i));
    }
    for (int i = 0; i < 60; ++i)
    {
        juce::String text (random.nextBool() ? juce::String (random.nextInt64()) : juce::String (random.nextInt (5000)));
        text << ".";
        const auto length = random.nextInt (400);
        for (int c = 0; c < length; ++c)
            text << alphabet[random.nextInt (alphabet.length())];
        check (text, "random base64 " + std::to_string (i));
    }
}
} // namespace
