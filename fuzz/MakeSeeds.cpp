// Writes a seed corpus for the state fuzzer from the plug-in's own writers:
// host states in several shapes, a legacy tree, a slot snapshot, baseline
// blobs and the plain XML text of a state.
#include "engine/BrashivoreAudioProcessor.h"
#include "fuzz/FuzzSupport.h"
#include "state/BaselineBlob.h"

#include <cstdio>

namespace
{
// Takes the value in the parameter's own units, since setValueNotifyingHost wants 0..1 and
// convertTo0to1 does the mapping. The ID must name an existing parameter, because the pointer is
// used without a null test.
void setReal (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool writeSeed (const juce::File& folder, const char* name, const juce::MemoryBlock& block)
{
    return folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 stands for wrong usage, 1 for a folder or a seed that could not be written.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    if (! FuzzSupport::usePrivateHome())
        return 1;

    // Declared before the processor so that it is destroyed after it: JUCE has to stay initialised
    // for the processor's whole life.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    // Collected with &=, which still calls writeSeed after an earlier failure, so one bad file
    // does not stop the remaining seeds.
    bool ok = true;
    BrashivoreAudioProcessor p;

    juce::MemoryBlock block;
    p.getStateInformation (block);
    ok &= writeSeed (folder, "state-default.bin", block);

    setReal (p, "Input", -6.0f);
    setReal (p, "Drive", 20.0f);
    p.commitSlotBaseline (0);
    p.selectSlotB();
    setReal (p, "Drive", 70.0f);
    setReal (p, "ClipMode", 3.0f);
    p.commitSlotBaseline (1);
    // Comes after the commit on purpose: Drive was 70 when slot 1's baseline was committed and is
    // 45 when the state is saved.
    setReal (p, "Drive", 45.0f);
    setReal (p, "MidVolume", -3.0f);
    setReal (p, "Bypass", 1.0f);
    p.getStateInformation (block);
    ok &= writeSeed (folder, "state-b-dirty.bin", block);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        const auto text = xml->toString();
        ok &= writeSeed (folder, "state-text.xml", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        // The text seed is already written, so these removals affect only the damaged one: it
        // stays well-formed XML but lacks one slot, one baseline and one mask.
        xml->removeChildElement (xml->getChildByName ("STATE_A"), true);
        xml->removeChildElement (xml->getChildByName ("BASELINE_B"), true);
        xml->removeAttribute ("dirtyMaskB");
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        ok &= writeSeed (folder, "state-damaged.bin", block);
    }

    if (auto legacy = p.getValueTreeState().copyState().createXml())
    {
        juce::AudioProcessor::copyXmlToBinary (*legacy, block);
        ok &= writeSeed (folder, "state-legacy.bin", block);
        const auto text = legacy->toString();
        ok &= writeSeed (folder, "params-text.xml", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    p.getSlotStateBlob (0, block); // the active slot: the live state
    ok &= writeSeed (folder, "snapshot.bin", block);
    ok &= writeSeed (folder, "baseline.bin", writeBaselineBlob (p.getValueTreeState()));
    ok &= writeSeed (folder, "baseline-list.bin", BaselineBlob::writeFromList ({ 0.25f, 0.5f, 1.0f }));

    // JUCE's own base64 form, which puts the byte count and a dot before the characters.
    const auto base64 = writeBaselineBlob (p.getValueTreeState()).toBase64Encoding();
    ok &= writeSeed (folder, "baseline-base64.txt", juce::MemoryBlock (base64.toRawUTF8(), base64.getNumBytesAsUTF8()));

    return ok ? 0 : 1;
}
