// Third-party LV2 limiters installed from the system's packages, timed in the
// same run, on the same signal and blocks as our processor, so the figures
// compare directly. Built when lilv's development files are present; a peer
// that is not installed is reported and skipped.
#include "BenchRegistry.h"
#include "BlockTiming.h"
#include "engine/BrashivoreAudioProcessor.h"

#if BRASHIVORE_BENCH_LV2_PEERS
 #include "peers/Lv2Peer.h"
#endif

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Peer
{
    const char* name;
    const char* uri;
    const char* package;
    std::map<std::string, float> controls;
};

const Peer peers[] = {
    { "x42-dpl stereo (defaults)", "http://gareus.org/oss/lv2/dpl#stereo", "x42-plugins", {} },
    { "x42-dpl stereo, true peak", "http://gareus.org/oss/lv2/dpl#stereo", "x42-plugins", { { "truepeak", 1.0f } } },
    { "LSP Limiter stereo", "http://lsp-plug.in/plugins/lv2/limiter_stereo", "lsp-plugins-lv2", {} },
};

// Takes the value in the parameter's own units and converts it to the 0 to 1 range that
// setValueNotifyingHost expects. The id must name an existing parameter.
void setParam (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

bench::Subject processor (int clipMode, float drive)
{
    // The processor is built when the subject is called, not when it is listed. The returned block
    // function shares ownership of it and of the MIDI buffer, so both live as long as that
    // function does.
    return [clipMode, drive]() -> bench::BlockFn
    {
        auto p = std::make_shared<BrashivoreAudioProcessor>();
        setParam (*p, "ClipMode", (float) clipMode);
        setParam (*p, "Drive", drive);
        p->setRateAndBufferSizeDetails (bench::blockRate, bench::blockFrames);
        p->prepareToPlay (bench::blockRate, bench::blockFrames);
        auto midi = std::make_shared<juce::MidiBuffer>();
        return [p, midi] (juce::AudioBuffer<float>& buffer, int) { p->processBlock (buffer, *midi); };
    };
}

#if BRASHIVORE_BENCH_LV2_PEERS
// Stereo plug-ins get both channels; a mono one runs as one instance per channel.
bench::Subject lv2 (const Peer& peer)
{
    // Capturing peer by reference works because the peers array has static storage.
    return [&peer]() -> bench::BlockFn
    {
        struct Instances
        {
            std::vector<std::unique_ptr<Lv2Peer>> plugins;
            // Peers write here, so the caller's buffer keeps its input; processor() works in place
            // instead.
            juce::AudioBuffer<float> out { 2, bench::blockFrames };
        };
        auto in = std::make_shared<Instances>();
        auto first = std::make_unique<Lv2Peer> (peer.uri, bench::blockRate, bench::blockFrames, peer.controls);
        if (! first->isLoaded())
            return {};
        // One input and one output means mono, and a second instance is added below for the other
        // channel; two of each runs as it is. Other layouts, such as 1 in and 2 out, yield an
        // empty block function.
        const bool mono = first->getNumAudioInputs() == 1 && first->getNumAudioOutputs() == 1;
        if (! mono && (first->getNumAudioInputs() != 2 || first->getNumAudioOutputs() != 2))
            return {};
        in->plugins.push_back (std::move (first));
        if (mono)
            in->plugins.push_back (std::make_unique<Lv2Peer> (peer.uri, bench::blockRate, bench::blockFrames, peer.controls));

        return [in] (juce::AudioBuffer<float>& buffer, int)
        {
            const int n = buffer.getNumSamples();
            if (in->plugins.size() == 1)
            {
                in->plugins[0]->run (buffer.getArrayOfReadPointers(), in->out.getArrayOfWritePointers(), n);
                return;
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                // run() expects an array of channel pointers, so the address of a single pointer
                // serves as an array of one.
                const float* source = buffer.getReadPointer (ch);
                float* dest = in->out.getWritePointer (ch);
                in->plugins[(size_t) ch]->run (&source, &dest, n);
            }
        };
    };
}
#endif
} // namespace

// Our "ZERO" figures with the "Default" preset and "Hard" at drive 60 beside
// the peers', all timed in turn within this one case.
BENCH_CASE ("peers")
{
    // Both lists are filled in step, since the table below pairs names with figures by index.
    // Peers must come after these two entries.
    std::vector<std::string> names { "BRASHIVORE \"ZERO\", Default preset", "BRASHIVORE \"ZERO\", \"Hard\" drive 60" };
    std::vector<bench::Subject> subjects { processor (0, 0.0f), processor (0, 60.0f) };
#if BRASHIVORE_BENCH_LV2_PEERS
    for (const auto& peer : peers)
    {
        // Loaded only to learn whether the peer can be used and, if not, why. It is destroyed at
        // the end of the iteration, and the subject makes its own instances later.
        const Lv2Peer probe (peer.uri, bench::blockRate, bench::blockFrames, peer.controls);
        if (! probe.isLoaded())
        {
            std::printf ("%-44s skipped: %s (Debian package %s)\n", peer.name, probe.getError().c_str(), peer.package);
            continue;
        }
        names.push_back (peer.name);
        subjects.push_back (lv2 (peer));
    }
#else
    std::printf ("built without lilv (Debian package liblilv-dev): no peers measured\n");
#endif

    const auto figures = bench::measureInTurn (subjects);
    // Index 2 is the first peer that loaded, after our two entries. If it takes 100 ns per frame
    // and ours 50, our ratio prints as 0.50; with no peers the reference is 0 and the column shows
    // 0.00.
    const double reference = figures.size() > 2 ? figures[2].nsPerFrame : 0.0;
    std::printf ("%-44s %14s %12s %14s\n", "ns per stereo frame, 48 kHz, blocks of 512", "ns / frame", "worst/median",
                 "/ first peer");
    for (size_t i = 0; i < figures.size(); ++i)
        std::printf ("%-44s %14.1f %12.2f %14.2f\n", names[i].c_str(), figures[i].nsPerFrame, figures[i].worstOverMedian(),
                     reference > 0 ? figures[i].nsPerFrame / reference : 0.0);
    std::fflush (stdout);
}
