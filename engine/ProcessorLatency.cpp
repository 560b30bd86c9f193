// Latency publication from the audio side and the poller's job on the message thread.
#include "engine/BrashivoreAudioProcessor.h"

// Hands a latency from the audio side to the message thread: the value goes into the target and
// the record first, then the poller is woken to report it. A requestId of 0 draws a new number;
// counting starts at 1 because 0 marks an empty record.
void BrashivoreAudioProcessor::publishLatency (int latency, uint64_t requestId) noexcept
{
    const uint64_t id = requestId != 0 ? requestId : latencyRequestCounter.fetch_add (1) + 1;
    const int value = juce::jmax (0, latency);
    latencyTarget.store (value, std::memory_order_relaxed);
    latencyRecord.write ({ activeGeneration.load (std::memory_order_relaxed), id, value });
    poller.requestRun();
}

void BrashivoreAudioProcessor::clearLatencyRecord() noexcept
{
    latencyRecord.write ({ activeGeneration.load (std::memory_order_relaxed), 0, 0 });
}

// False means either that no consistent read was possible, which leaves the outputs untouched, or
// that the record is empty.
bool BrashivoreAudioProcessor::readLatencyRecord (uint64_t& generation, uint64_t& requestId, int& latency) const noexcept
{
    LatencyRecord::Value v;
    if (! latencyRecord.tryRead (v))
        return false;
    generation = v.generation;
    requestId = v.requestId;
    latency = v.latency;
    return v.requestId != 0;
}

void BrashivoreAudioProcessor::applyPublishedLatency()
{
    if (! prepared.load())
        return;
    // Calling the host can overlap with a new preparation. If the generation moved meanwhile, the
    // newer target is reported, up to three times in all.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto generation = prepareGeneration.load();
        const int latency = latencyTarget.load();
        setLatencySamples (latency);
        reportedLatency.store (latency);
        if (! prepared.load() || prepareGeneration.load() == generation)
            break;
    }
}

void BrashivoreAudioProcessor::publishLatencyAndSync()
{
    // A. Latency: only a record of the current preparation reaches the host.
    [&] {
        uint64_t g1 = 0, r1 = 0;
        int l1 = 0;
        if (! readLatencyRecord (g1, r1, l1))
            return;
        if (! prepared.load() || prepareGeneration.load() != g1)
            return;

        // A second read must match the first; otherwise a newer record is on its way and the
        // poller tries again.
        uint64_t g2 = 0, r2 = 0;
        int l2 = 0;
        if (! readLatencyRecord (g2, r2, l2) || g2 != g1 || r2 != r1 || l2 != l1)
        {
            poller.requestRun();
            return;
        }

        if (reportedLatency.load() != l1)
        {
            setLatencySamples (l1);
            reportedLatency.store (l1);
        }

        // A preparation came in during the host call, so the value just reported may already be
        // out of date.
        if (! prepared.load() || prepareGeneration.load() != g1)
        {
            applyPublishedLatency();
            return;
        }

        // Also catches a record published while the host was being told.
        uint64_t g3 = 0, r3 = 0;
        int l3 = 0;
        if (readLatencyRecord (g3, r3, l3) && g3 == prepareGeneration.load() && r3 == r1 && l3 == l1)
            return;
        applyPublishedLatency();
        poller.requestRun();
    }();

    // B. Put "Oversampling" back in line with what the chain actually runs.
    if (oversamplingSyncRequested.exchange (false))
    {
        const int index = juce::jlimit (0, 2, effectiveOversampling.load());
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParamIds::oversampling)))
        {
            const int n = choice->choices.size();
            // Normalised position of the choice: index 1 of three gives 0.5.
            const float value = n < 2 ? 0.0f : (float) index / (float) (n - 1);
            // The flag is up only around the change, marking it as the processor's own and not a
            // user's.
            resyncingOversampling.store (true);
            choice->beginChangeGesture();
            choice->setValueNotifyingHost (value);
            choice->endChangeGesture();
            resyncingOversampling.store (false);
        }
    }

    // C. Dirty recomputation of the active slot.
    if (slots.takeDirtyRecomputeRequest())
        slots.recomputeActiveSlotDirtyMask();
}
