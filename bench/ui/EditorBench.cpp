// Cost of an open editor while audio plays. The editor (through createEditor,
// inside its scaling wrapper) sits in a window on the desktop; an audio thread
// runs 512-frame blocks of drum-like programme material in real time and, in
// the last scenario, like a host playing automation, moves "Drive" every
// block. The message loop runs for 10 s per scenario: the editor's poller and
// timer, the meters and every repaint run as they would in a host. Printed:
// the message thread's CPU time per second of wall time, idle, with the meters
// moving, and with the knob automated too, at 100 % and 200 %; the knob frames
// drawn per second; and the time of one full repaint of the editor into an
// image at 100 % and 200 %.
//
// Needs an X server (run it under xvfb-run); without one only the repaint
// figures are printed.
#include "BenchRegistry.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "ui/editor/BrashivoreAudioProcessorEditor.h"
#include "ui/editor/KnobFrameCache.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/SizeSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <sys/resource.h>
#include <thread>

// JUCE's own blocking dispatch step (what runDispatchLoop repeats): it sleeps in
// poll until an event arrives, as a host's event loop does. runDispatchLoopUntil
// instead wakes every millisecond and would count that against the editor.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int runSeconds = 10;

double threadCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1.0e-6;
}

// Plays blocks in real time until stopped: kicks and a noise bed loud enough
// to clip, and when asked a slow automation sweep of "Drive", set every block.
class AudioThread
{
public:
    AudioThread (BrashivoreAudioProcessor& p, bool automateDrive) : processor (p), automate (automateDrive)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto* drive = processor.getValueTreeState().getParameter ("Drive");
        juce::Random random (42);
        const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        long long sample = 0;

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const double t = (double) (sample % (long long) (sampleRate / 2)) / sampleRate;
                const float kick = (float) (std::exp (-t * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t));
                const float bed = 0.25f * (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, i, 0.9f * kick + bed);
                buffer.setSample (1, i, 0.9f * kick - bed);
            }
            const float sweep = 0.5f + 0.5f * (float) std::sin ((double) sample / sampleRate * 0.8);
            if (automate)
                drive->setValueNotifyingHost (sweep);
            processor.processBlock (buffer, midi);

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (next);
        }
    }

    BrashivoreAudioProcessor& processor;
    const bool automate;
    std::atomic<bool> running { true };
    std::thread thread;
};

double fullRepaintMs (juce::Component& editor, float scale)
{
    // An opaque editor is painted into an RGB image, as a window or a snapshot holds it.
    juce::Image image (editor.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, juce::roundToInt (752 * scale),
                       juce::roundToInt (480 * scale), true);
    const auto paintOnce = [&] {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, false);
    };
    paintOnce(); // warm caches (images, glyphs, shadows)
    constexpr int runs = 40;
    const auto start = bench::Clock::now();
    for (int i = 0; i < runs; ++i)
        paintOnce();
    return bench::secondsSince (start) * 1000.0 / runs;
}

enum class Scenario
{
    idle,            // no audio: the editor's timers and pollers only
    metersMoving,    // audio playing: the meters move
    knobAutomated    // audio playing and the host automating "Drive"
};

const char* describe (Scenario s)
{
    return s == Scenario::idle ? "idle (no audio)"
                               : (s == Scenario::metersMoving ? "meters moving" : "meters moving, Drive automated");
}

void runOpenEditor (int percent, Scenario scenario)
{
    // The wrapper opens at the stored size.
    tobRescale::SizeSettings ("Rescale-BRASHIVORE").writePercent (percent);

    BrashivoreAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* inner = dynamic_cast<tobRescale::Editor&> (*editor).getWrappedEditor();
    const juce::String label = juce::String (percent) + " %";

    if (scenario == Scenario::idle)
        bench::report (("full repaint into an image, " + label).toStdString(),
                       fullRepaintMs (*inner, (float) percent / 100.0f), "ms");

    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return;

    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    std::unique_ptr<AudioThread> audio;
    if (scenario != Scenario::idle)
        audio = std::make_unique<AudioThread> (processor, scenario == Scenario::knobAutomated);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500); // meters and knob start moving

    auto* knobs = dynamic_cast<KnobFrameCache*> (&inner->getLookAndFeel());
    const int framesBefore = knobs != nullptr ? knobs->getFramesRendered() : 0;
    const auto cpuBefore = threadCpuSeconds();
    const auto start = bench::Clock::now();
    while (bench::secondsSince (start) < runSeconds)
        juce::dispatchNextMessageOnSystemQueue (false);
    const double wall = bench::secondsSince (start);
    const double cpu = threadCpuSeconds() - cpuBefore;

    bench::report ((juce::String ("message thread CPU, ") + describe (scenario) + ", " + label).toStdString(),
                   100.0 * cpu / wall, "% of one core");
    if (knobs != nullptr && scenario == Scenario::knobAutomated)
        bench::report (("knob frames drawn per second, " + label).toStdString(),
                       (knobs->getFramesRendered() - framesBefore) / wall, "/s");
    audio.reset();
    editor->removeFromDesktop();
}
} // namespace

BENCH_CASE ("editor: open editor with audio playing")
{
    for (int percent : { 100, 200 })
        for (auto scenario : { Scenario::idle, Scenario::metersMoving, Scenario::knobAutomated })
            runOpenEditor (percent, scenario);
    tobRescale::SizeSettings ("Rescale-BRASHIVORE").getFile().deleteFile();
}
