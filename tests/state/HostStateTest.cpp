/*
 * Saves a processor with two preset slots as host state, changes or damages that state, and checks
 * what another processor makes of it. The HostState fixture sets up the source once per test and
 * keeps its state as XML. Tests edit a copy through the helpers, pack it into JUCE's binary form
 * and restore it into a fresh target. A state is either taken, and then the slots, masks, keys and
 * baselines are checked, or refused, and then the target has to save exactly the same bytes as
 * before. Bytes are therefore compared only after the target's own setup is complete.
 */
#include <gtest/gtest.h>

#include "SlotTestSupport.h"
#include "state/BaselineBlob.h"

#include <functional>

using namespace SlotTest;

namespace
{
// Returns what a host would store. Comparing two of these blocks compares the complete saved
// state, including parts that have no getter in these tests.
juce::MemoryBlock stateOf (BrashivoreAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Adds JUCE's header, a marker word and the text length, which setStateInformation needs before it
// can find the XML.
juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restore (BrashivoreAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

void setKey (BrashivoreAudioProcessor& p, int slot, const juce::String& key)
{
    p.setSlotPresetKey (slot, key);
}

// Returns the first direct child whose tag matches in either case, or null. The child still
// belongs to xml. The helpers below use the result at once, so their tag has to be present.
juce::XmlElement* childNamed (juce::XmlElement& xml, const char* tag)
{
    for (auto* c : xml.getChildIterator())
        if (c->getTagName().equalsIgnoreCase (tag))
            return c;
    return nullptr;
}

// The old text is removed first, because getAllSubText would otherwise return the old and the new
// text joined together.
void setChildText (juce::XmlElement& xml, const char* tag, const juce::String& text)
{
    auto* child = childNamed (xml, tag);
    child->deleteAllChildElements();
    child->addTextElement (text);
}

// The true makes the parent delete the child, so a pointer to it obtained earlier must not be used
// afterwards.
void removeChild (juce::XmlElement& xml, const char* tag) { xml.removeChildElement (childNamed (xml, tag), true); }

// Rewrites the parameter tree inside a STATE_* child.
void editSnapshot (juce::XmlElement& xml, const char* tag, const std::function<void (juce::XmlElement&)>& edit)
{
    // A snapshot is XML in JUCE's binary form, written as base64 text. The layers are taken off,
    // the tree is edited and the layers are put back with matching lengths, so the edit is the
    // only damage. An ASSERT in here ends this helper but not the test.
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (childNamed (xml, tag)->getAllSubText()));
    auto inner = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (inner, nullptr);
    edit (*inner);
    setChildText (xml, tag, binaryOf (*inner).toBase64Encoding());
}

// Source instance: A at Input -6 / Drive 20, B active with a baseline at
// Drive 70 / Mid -12, then moved to Drive 45 / Mid -3 (bits 3 and 9).
struct HostState : ::testing::Test
{
    BrashivoreAudioProcessor source;
    std::unique_ptr<juce::XmlElement> sourceXml;

    // The order matters. A's values are committed before the switch to B, so A stays clean. B's
    // baseline is taken at 70 and -12, and only the values set after that make it dirty.
    void SetUp() override
    {
        setReal (source, "Input", -6.0f);
        setReal (source, "Drive", 20.0f);
        source.commitSlotBaseline (0);
        source.selectSlotB();
        setReal (source, "Drive", 70.0f);
        setReal (source, "MidVolume", -12.0f);
        source.commitSlotBaseline (1);
        setReal (source, "Drive", 45.0f);
        setReal (source, "MidVolume", -3.0f);
        // The keys are set last, and the check below shows that they leave the dirty mask alone.
        setKey (source, 0, "Factory/Kick Clip");
        setKey (source, 1, "User/Mine");
        // Bits 3 and 9 make 8 + 512 = 520. A failure here or below skips the test body, so tests
        // can rely on sourceXml not being null.
        ASSERT_EQ (source.getSlotDirtyMask (1), bit (3) | bit (9));

        const auto block = stateOf (source);
        sourceXml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (sourceXml, nullptr);
    }
};
} // namespace

TEST_F (HostState, RoundTripGivesIdenticalBytes)
{
    const auto saved = stateOf (source);
    EXPECT_EQ (sourceXml->getStringAttribute ("PluginStateVersion"), "3");
    EXPECT_EQ (sourceXml->getStringAttribute ("ProductLine"), "BRASHIVORE");

    BrashivoreAudioProcessor restored;
    restore (restored, saved);
    EXPECT_TRUE (ProcessorTestProbe (restored).hostStateRestored());
    EXPECT_FALSE (restored.isStateA());
    EXPECT_EQ (restored.getSlotDirtyMask (1), bit (3) | bit (9));
    EXPECT_TRUE (restored.isSlotDirty (1));
    // A was committed after its last change, so nothing is dirty there.
    EXPECT_EQ (restored.getSlotDirtyMask (0), 0u);
    EXPECT_EQ (keyOf (restored, 0), "Factory/Kick Clip");
    EXPECT_EQ (keyOf (restored, 1), "User/Mine");
    EXPECT_EQ (liveNormalised (restored), liveNormalised (source));
    EXPECT_EQ (restored.getSlotBaselineBlob (0), source.getSlotBaselineBlob (0));
    EXPECT_EQ (restored.getSlotBaselineBlob (1), source.getSlotBaselineBlob (1));
    // The strongest check: saving the restored instance again gives the same bytes, so nothing in
    // the state is lost or rounded on the way.
    EXPECT_EQ (stateOf (restored), saved);

    // The poller's recomputation arrives at the same mask.
    pumpMessages();
    // The mask checked earlier can come straight from the saved number. Computing it again from
    // the live values and the baseline would give another result if either had been restored
    // wrongly.
    ProcessorTestProbe (restored).slots().recomputeActiveSlotDirtyMask();
    EXPECT_EQ (restored.getSlotDirtyMask (1), bit (3) | bit (9));

    // Done last because it changes the active slot. The values of A cannot come from the live
    // parameters here, which held those of B until now.
    restored.selectSlotA();
    EXPECT_FLOAT_EQ (real (restored, "Drive"), 20.0f);
    EXPECT_FLOAT_EQ (real (restored, "Input"), -6.0f);
}

TEST_F (HostState, LegacyTreeLoadsIntoBothSlots)
{
    BrashivoreAudioProcessor p;
    // The target gets a key, bypass on and B as the active slot first, so that the checks below
    // can tell a reset from a value that was never touched.
    setKey (p, 0, "User/Before");
    setReal (p, "Bypass", 1.0f);
    p.selectSlotB();

    // A bare parameter tree without slots, keys or baselines. The Clipper entry does not stop it
    // from loading, whereas the tree in HostileBlocksChangeNothing that holds only Mystery is
    // refused.
    auto legacy = juce::parseXML (R"(<BRASHIVOREParams><PARAM id="Drive" value="33"/><PARAM id="Bypass" value="0"/>
                                     <PARAM id="Input" value="-2"/><PARAM id="Clipper" value="1"/></BRASHIVOREParams>)");
    restore (p, binaryOf (*legacy));

    EXPECT_TRUE (ProcessorTestProbe (p).hostStateRestored());
    EXPECT_TRUE (p.isStateA());
    EXPECT_FLOAT_EQ (real (p, "Drive"), 33.0f);
    EXPECT_FLOAT_EQ (real (p, "Input"), -2.0f);
    // The tree says 0, but the live bypass stays on: loading a legacy tree does not change it.
    EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f);
    EXPECT_EQ (keyOf (p, 0), "");
    EXPECT_EQ (keyOf (p, 1), "");
    EXPECT_FALSE (p.isSlotDirty (0));
    EXPECT_FALSE (p.isSlotDirty (1));
    // Both slots take the tree as their baseline, which is why neither is dirty.
    EXPECT_EQ (p.getSlotBaselineBlob (0), p.getSlotBaselineBlob (1));

    p.selectSlotB();
    EXPECT_FLOAT_EQ (real (p, "Drive"), 33.0f);
    EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f);
}

TEST_F (HostState, DamagedStatesChangeNothingOrExactlyWhatTheyHold)
{
    using Check = std::function<void (BrashivoreAudioProcessor&)>;
    // An empty std::function tests as false, and the loop at the end uses that to choose the
    // branch for refused states.
    const Check unchanged {}; // compared byte for byte below

    // When A's snapshot cannot be used, A takes over B's values, key, mask and baseline, and B is
    // the active slot even in the rows that set isStateA to 1.
    const Check bothFromB = [] (BrashivoreAudioProcessor& p)
    {
        EXPECT_FALSE (p.isStateA());
        EXPECT_FLOAT_EQ (real (p, "Drive"), 45.0f);
        EXPECT_EQ (keyOf (p, 0), "User/Mine");
        EXPECT_EQ (keyOf (p, 1), "User/Mine");
        EXPECT_EQ (p.getSlotDirtyMask (0), bit (3) | bit (9));
        EXPECT_EQ (p.getSlotBaselineBlob (0), p.getSlotBaselineBlob (1));
        // Switching slots changes the live values, so it comes after the checks on the restored
        // state.
        p.selectSlotA();
        EXPECT_FLOAT_EQ (real (p, "Drive"), 45.0f);
        EXPECT_FLOAT_EQ (real (p, "MidVolume"), -3.0f);
    };

    // Without a usable baseline the slot's own values become the baseline. Nothing differs from it
    // then, so the saved mask of 520 must not survive.
    const Check bCleanOnOwnValues = [] (BrashivoreAudioProcessor& p)
    {
        EXPECT_FALSE (p.isStateA());
        EXPECT_EQ (p.getSlotDirtyMask (1), 0u);
        EXPECT_FALSE (p.isSlotDirty (1));
        std::vector<float> baseline;
        p.getSlotBaselineValues (1, baseline);
        auto live = liveNormalised (p);
        live[ParamIds::idxBypass] = 0.0f; // a slot carries no bypass; its fallback is 0
        EXPECT_EQ (baseline, live);
        pumpMessages();
        // Recomputing shows that 0 is the true result of the comparison and not just a value
        // written during the restore.
        ProcessorTestProbe (p).slots().recomputeActiveSlotDirtyMask();
        EXPECT_EQ (p.getSlotDirtyMask (1), 0u);
    };

    // Builds a check for one expected mask. The value is captured by copy because the returned
    // check is used long after this call has ended.
    auto maskB = [] (uint32_t expected)
    {
        return Check ([expected] (BrashivoreAudioProcessor& p)
        {
            EXPECT_EQ (p.getSlotDirtyMask (1), expected);
            EXPECT_EQ (p.isSlotDirty (1), expected != 0);
        });
    };

    auto keyB = [] (juce::String expected)
    {
        return Check ([expected] (BrashivoreAudioProcessor& p) { EXPECT_EQ (keyOf (p, 1), expected); });
    };

    using Edit = std::function<void (juce::XmlElement&)>;
    // edit changes a copy of sourceXml, and check looks at the target afterwards. An empty check
    // means that the state has to be refused.
    struct Case { const char* name; Edit edit; Check check; };
    // The mask rows show how the number is read. 16385 is 16384 + 1, and only the 1 is kept. "
    // 8xyz" gives 8. A negative or too large number is dropped in favour of dirtyB, and so is a
    // missing mask; a dirtyB of 1 then becomes mask 1.
    const Case cases[] = {
        { "as written", [] (juce::XmlElement&) {}, [] (BrashivoreAudioProcessor& p) {
              // The row without an edit is the control: it shows that copying and repacking the
              // XML changes nothing, so the other rows fail or pass because of their edit.
              EXPECT_EQ (p.getSlotDirtyMask (1), bit (3) | bit (9));
              EXPECT_FALSE (p.isStateA());
              EXPECT_FLOAT_EQ (real (p, "Drive"), 45.0f);
              EXPECT_FLOAT_EQ (real (p, "Bypass"), 0.0f);
              EXPECT_EQ (keyOf (p, 0), "Factory/Kick Clip"); } },
        { "STATE_A not base64", [] (auto& x) { setChildText (x, "STATE_A", "12.ab%%"); x.setAttribute ("isStateA", 1); }, bothFromB },
        { "STATE_A missing", [] (auto& x) { removeChild (x, "STATE_A"); x.setAttribute ("isStateA", 1); }, bothFromB },
        { "STATE_A declares 2000000000 bytes", [] (auto& x) { setChildText (x, "STATE_A", "2000000000.AAAA"); }, bothFromB },
        { "STATE_A declares -1 bytes", [] (auto& x) { setChildText (x, "STATE_A", "-1."); }, bothFromB },
        { "STATE_A empty block", [] (auto& x) { setChildText (x, "STATE_A", "0."); }, bothFromB },
        { "STATE_A with an unknown parameter", [] (auto& x) { editSnapshot (x, "STATE_A", [] (auto& t) {
              // One unknown ID spoils the snapshot as a whole. A is filled from B, not from the
              // entries that could still be read.
              auto* e = t.createNewChildElement ("PARAM"); e->setAttribute ("id", "Mystery"); e->setAttribute ("value", "1"); }); }, bothFromB },
        { "STATE_A with a base64 attribute", [] (auto& x) { editSnapshot (x, "STATE_A", [] (auto& t) {
              // JUCE decodes attributes with the prefix "base64:" into binary data, and the number
              // before the dot is the size to reserve. The ordinary value of the entry stays in
              // place, so the extra attribute alone has to cause the refusal.
              t.getChildElement (0)->setAttribute ("base64:value", "2000000000.AAAA"); }); }, bothFromB },
        { "STATE_A with an unreadable value", [] (auto& x) { editSnapshot (x, "STATE_A", [] (auto& t) {
              // "1e" starts like a number but has no digits after the exponent sign. It counts as
              // unreadable and is not taken as 1.
              t.getChildElement (0)->setAttribute ("value", "1e"); }); }, bothFromB },
        { "STATE_A of another type", [] (auto& x) { editSnapshot (x, "STATE_A", [] (auto& t) { t.setTagName ("OtherParams"); }); }, bothFromB },
        { "both STATE missing", [] (auto& x) { removeChild (x, "STATE_A"); removeChild (x, "STATE_B"); }, unchanged },
        { "BASELINE_B missing", [] (auto& x) { removeChild (x, "BASELINE_B"); }, bCleanOnOwnValues },
        { "BASELINE_B garbage", [] (auto& x) { setChildText (x, "BASELINE_B", "4.AAAAAA"); }, bCleanOnOwnValues },
        { "BASELINE_B unknown IDs only", [] (auto& x) {
              // Writes a well-formed baseline with a single entry: the name length 7, the seven
              // bytes of "Clipper" and its value. No listed ID is known, so the result is the same
              // as with no baseline.
              juce::MemoryBlock blob;
              juce::MemoryOutputStream out (blob, false);
              out.writeInt (0x54524231); out.writeShort (1); out.writeShort (1);
              out.writeShort (7); out.write ("Clipper", 7); out.writeFloat (0.5f);
              // The stream lets the block grow in larger steps than it needs. flush cuts it back
              // to the bytes written; without it the base64 text would also carry the spare bytes.
              out.flush();
              setChildText (x, "BASELINE_B", blob.toBase64Encoding()); }, bCleanOnOwnValues },
        { "dirtyB without mask", [] (auto& x) { x.removeAttribute ("dirtyMaskB"); x.setAttribute ("dirtyB", 1); }, maskB (1) },
        { "clean B without mask", [] (auto& x) { x.removeAttribute ("dirtyMaskB"); x.setAttribute ("dirtyB", 0); }, maskB (0) },
        { "mask beyond the tracked bits", [] (auto& x) { x.setAttribute ("dirtyMaskB", "16385"); }, maskB (1) },
        { "mask with text after the digits", [] (auto& x) { x.setAttribute ("dirtyMaskB", " 8xyz"); }, maskB (8) },
        { "negative mask falls back to dirtyB", [] (auto& x) { x.setAttribute ("dirtyMaskB", "-1"); x.setAttribute ("dirtyB", 1); }, maskB (1) },
        { "overflowing mask falls back to dirtyB", [] (auto& x) { x.setAttribute ("dirtyMaskB", "99999999999"); x.setAttribute ("dirtyB", 0); }, maskB (0) },
        { "mask without digits", [] (auto& x) { x.setAttribute ("dirtyMaskB", "x"); }, maskB (0) },
        { "path wins over key", [] (auto& x) { x.setAttribute ("presetBPath", "Factory/Kick Clip"); x.setAttribute ("presetKeyB", "User/Other"); }, keyB ("Factory/Kick Clip") },
        { "key when path is missing", [] (auto& x) { x.removeAttribute ("presetBPath"); x.setAttribute ("presetKeyB", "User/Other"); }, keyB ("User/Other") },
        { "no path and no key", [] (auto& x) { x.removeAttribute ("presetBPath"); x.removeAttribute ("presetKeyB"); }, keyB ("") },
        { "isStateA missing", [] (auto& x) { x.removeAttribute ("isStateA"); }, [] (BrashivoreAudioProcessor& p) {
              // Without the flag A becomes active, although the source was saved with B active.
              EXPECT_TRUE (p.isStateA()); EXPECT_FLOAT_EQ (real (p, "Drive"), 20.0f); } },
        { "wrong root", [] (auto& x) { x.setTagName ("SomeoneElsesState"); }, unchanged },
        { "root in other case", [] (auto& x) { x.setTagName ("brashivorestate"); childNamed (x, "STATE_B")->setTagName ("state_b"); }, maskB (bit (3) | bit (9)) },
        { "version attributes missing", [] (auto& x) { x.removeAttribute ("PluginStateVersion"); x.removeAttribute ("ProductLine"); }, maskB (bit (3) | bit (9)) },
        { "base64 text spread over lines", [] (auto& x) {
              auto text = childNamed (x, "STATE_B")->getAllSubText();
              // A line break and two spaces after the tenth character must not make the text
              // unreadable: B still arrives with its own mask.
              setChildText (x, "STATE_B", text.substring (0, 10) + "\n  " + text.substring (10)); }, maskB (bit (3) | bit (9)) },
        { "bypass on", [] (auto& x) { x.setAttribute ("globalBypassOn", 1); }, [] (BrashivoreAudioProcessor& p) {
              EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f); } },
        { "bypass missing keeps the live one", [] (auto& x) { x.removeAttribute ("globalBypassOn"); }, [] (BrashivoreAudioProcessor& p) {
              // The target had bypass on before the restore. The unedited state turns it off, so
              // the 1 shows that a missing attribute leaves the live value alone.
              EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f); } },
        { "interface flags", [] (auto& x) { x.setAttribute ("uiAdvPanelOpen", "true"); x.setAttribute ("uiShortcutsEnabled", 0); },
          [] (BrashivoreAudioProcessor& p) { EXPECT_TRUE (p.getInterfaceFlags().uiAdvPanelOpen); EXPECT_EQ (p.getInterfaceFlags().shortcutsFlags, 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A deep copy, so the edit of one row cannot reach the next.
        auto xml = std::make_unique<juce::XmlElement> (*sourceXml);
        c.edit (*xml);

        // The target has its own distinct state: A active, bypass on, a key.
        BrashivoreAudioProcessor target;
        // 11 is none of the drive values in the source (20, 45, 70), and the bypass differs too,
        // so an unwanted change would show in the bytes.
        setReal (target, "Drive", 11.0f);
        setReal (target, "Bypass", 1.0f);
        setKey (target, 0, "User/Before");
        // Taken after the setup and before the restore; in another order the comparison below
        // would say nothing.
        const auto before = stateOf (target);

        restore (target, binaryOf (*xml));
        if (c.check)
        {
            EXPECT_TRUE (ProcessorTestProbe (target).hostStateRestored());
            // In each accepted case, and for both slots, the dirty flag has to agree with the
            // mask.
            EXPECT_EQ (target.isSlotDirty (0), target.getSlotDirtyMask (0) != 0);
            EXPECT_EQ (target.isSlotDirty (1), target.getSlotDirtyMask (1) != 0);
            EXPECT_EQ (ProcessorTestProbe (target).slots().getListenerWindowDeadline(), 0u);
            c.check (target);
        }
        else
        {
            EXPECT_FALSE (ProcessorTestProbe (target).hostStateRestored());
            EXPECT_EQ (stateOf (target), before);
        }
    }
}

TEST_F (HostState, HostileBlocksChangeNothing)
{
    const auto good = stateOf (source);
    // Overwrites bytes 4 to 7 of a good block, where JUCE keeps the text length with the lowest
    // byte first. The full block size is too long because the header is counted in as well.
    // 0xfffffff0 is -16 when read as a signed int.
    auto withDeclaredLength = [&] (uint32_t length)
    {
        auto copy = good;
        const uint8_t bytes[4] = { (uint8_t) length, (uint8_t) (length >> 8), (uint8_t) (length >> 16), (uint8_t) (length >> 24) };
        copy.copyFrom (bytes, 4, 4);
        return copy;
    };
    // Puts hand-written text behind the same header that copyXmlToBinary writes. That function
    // cannot be used here, because an XmlElement cannot hold a DOCTYPE or the broken markup some
    // rows need. The declared length includes the closing zero byte.
    auto textBlock = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        return block;
    };
    // A small legacy tree, handed over below without the binary header to show that bare XML text
    // is not accepted.
    const auto legacyText = juce::String (R"(<BRASHIVOREParams><PARAM id="Drive" value="33"/></BRASHIVOREParams>)");

    struct Case { const char* name; juce::MemoryBlock block; };
    // The nested row opens 50000 tags, enough to exhaust the stack of a parser that calls itself
    // for each level. The entities expand to only 5 * 10 = 50 characters. The legacy root has to
    // match in exact case, whereas DamagedStatesChangeNothingOrExactlyWhatTheyHold accepts
    // "brashivorestate".
    const Case cases[] = {
        { "empty", {} },
        { "plain XML text", juce::MemoryBlock (legacyText.toRawUTF8(), legacyText.getNumBytesAsUTF8()) },
        { "declared length too long", withDeclaredLength ((uint32_t) good.getSize()) },
        { "declared length negative", withDeclaredLength (0xfffffff0u) },
        { "cut in half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "DOCTYPE with entities", textBlock (R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]><BRASHIVOREParams><PARAM id="Drive" value="33"/>&b;</BRASHIVOREParams>)") },
        { "deep nesting", textBlock ("<BrashivoreState>" + juce::String::repeatedString ("<STATE_A>", 50000) + "</BrashivoreState>") },
        { "legacy root in lower case", textBlock ("<brashivoreparams><PARAM id=\"Drive\" value=\"33\"/></brashivoreparams>") },
        { "legacy tree with an unknown ID", textBlock ("<BRASHIVOREParams><PARAM id=\"Mystery\" value=\"33\"/></BRASHIVOREParams>") },
        // Found by the fuzzer: JUCE's parser loops for ever on this.
        { "processing instruction before text", textBlock ("<BrashivoreState><STATE_A>1.AA<?xml version=\"1.0\"?>\r\x1a</STATE_A></BrashivoreState>") },
        // Found by the fuzzer: read as Drive 45, stored back as MidVolume -3.
        { "repeated attributes", textBlock ("<BRASHIVOREParams><PARAM id=\"Drive\" value=\"45.0\"id=\"MidVolume\" value=\"-3.0\"/></BRASHIVOREParams>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrashivoreAudioProcessor target;
        setReal (target, "Drive", 11.0f);
        const auto before = stateOf (target);
        const auto counter = target.getStateChangeCounter();
        restore (target, c.block);
        EXPECT_FALSE (ProcessorTestProbe (target).hostStateRestored());
        // The counter is compared as well as the bytes, so a refused block must not be announced
        // as a change either.
        EXPECT_EQ (target.getStateChangeCounter(), counter);
        EXPECT_EQ (stateOf (target), before);
    }

    BrashivoreAudioProcessor target;
    // A null pointer with a positive size, then a good pointer with a negative one. Both have to
    // be turned away before the data is read.
    target.setStateInformation (nullptr, 100);
    target.setStateInformation (good.getData(), -5);
    EXPECT_FALSE (ProcessorTestProbe (target).hostStateRestored());
}

TEST_F (HostState, ShortcutChoiceMadeInThisInstanceIsKept)
{
    auto xml = std::make_unique<juce::XmlElement> (*sourceXml);
    xml->setAttribute ("uiShortcutsEnabled", 0);

    BrashivoreAudioProcessor decided;
    // Has to be set before the restore. The saved state asks for 0, and the 3 still there
    // afterwards shows that the choice made in this instance wins.
    decided.getInterfaceFlags().shortcutsFlags = 3; // enabled, and the shared setting decided it
    restore (decided, binaryOf (*xml));
    EXPECT_EQ (decided.getInterfaceFlags().shortcutsFlags, 3);

    BrashivoreAudioProcessor undecided;
    restore (undecided, binaryOf (*xml));
    // Here the test sets no flags first, so the value from the saved state is taken.
    EXPECT_EQ (undecided.getInterfaceFlags().shortcutsFlags, 0);
}
