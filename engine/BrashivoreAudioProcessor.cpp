#include "engine/BrashivoreAudioProcessor.h"
#include "engine/ParameterLayout.h"
#include "state/PresetManager.h"

namespace
{
// Java-style 31 * h + c over the code points: JUCE's own String hash.
int hashOf (const juce::String& text)
{
    uint32_t hash = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        hash = 31u * hash + (uint32_t) p.getAndAdvance();
    return (int) hash;
}

constexpr int pollerIntervalMs = 16;
} // namespace

BrashivoreAudioProcessor::BrashivoreAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "BRASHIVOREParams", createParameterLayout()),
      poller ([this] { publishLatencyAndSync(); })
{
    presetManager = std::make_unique<PresetManager> (apvts, productName);

    for (int i = 0; i < numTracked; ++i)
        rawParams[(size_t) i] = apvts.getRawParameterValue (ParamIds::tracked[(size_t) i]);

    grDbL.store (0.0f);
    grDbR.store (0.0f);
    peakDbL.store (-100.0f);
    peakDbR.store (-100.0f);

    dev.setModeDefaults();

    for (int i = 0; i < numTracked; ++i)
    {
        trackedIds[(size_t) i] = ParamIds::tracked[(size_t) i];
        trackedIdHashes[(size_t) i] = hashOf (trackedIds[(size_t) i]);
    }

    for (auto& id : trackedIds)
        apvts.addParameterListener (id, this);

    if (! slotsInitialised)
    {
        captureStateInto (slotStateA);
        captureStateInto (slotStateB);
        slotsInitialised = true;
    }

    {
        const juce::SpinLock::ScopedLockType lock (presetInfoLock);
        presetKeyA.clear();
        presetKeyB.clear();
        baselineBlobA.reset();
        baselineBlobB.reset();
    }

    commitSlotBaseline (0);
    commitSlotBaseline (1);

    for (auto* slot : { &dirtyMaskA, &dirtyMaskB })
        slot->store (0);
    for (auto* flag : { &dirtyA, &dirtyB })
    {
        if (flag->exchange (false))
        {
            stateChangeCounter.fetch_add (1);
            poller.requestRun();
        }
    }

    poller.startTimer (pollerIntervalMs);
}

BrashivoreAudioProcessor::~BrashivoreAudioProcessor()
{
    // Timers run on the message thread. Some wrappers delete the instance on
    // another thread; then the message thread is locked first, so a callback
    // already running finishes before anything here goes away.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        if (! mm->isThisTheMessageThread() && ! mm->currentThreadHasLockedMessageManager())
            destructionLock = std::make_unique<juce::MessageManagerLock>();

    poller.stopTimer();
    poller.clearPending();
    defaultPresetTimer.stopTimer();

    releaseResources();
    oversamplingSyncRequested.store (false);

    for (auto& id : trackedIds)
        apvts.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout BrashivoreAudioProcessor::createParameterLayout()
{
    return ParameterLayout::create();
}

const juce::String BrashivoreAudioProcessor::getName() const { return productName; }
double BrashivoreAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool BrashivoreAudioProcessor::acceptsMidi() const { return false; }
bool BrashivoreAudioProcessor::producesMidi() const { return false; }
bool BrashivoreAudioProcessor::isMidiEffect() const { return false; }
bool BrashivoreAudioProcessor::hasEditor() const { return true; }
int BrashivoreAudioProcessor::getNumPrograms() { return 1; }
int BrashivoreAudioProcessor::getCurrentProgram() { return 0; }
void BrashivoreAudioProcessor::setCurrentProgram (int) {}
const juce::String BrashivoreAudioProcessor::getProgramName (int) { return {}; }
void BrashivoreAudioProcessor::changeProgramName (int, const juce::String&) {}

bool BrashivoreAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* BrashivoreAudioProcessor::createEditor()
{
    applyDefaultPresetIfNeeded();
    // The custom editor arrives with the UI; until then the host gets JUCE's generic one.
    return new juce::GenericAudioProcessorEditor (*this);
}

int BrashivoreAudioProcessor::indexOfTrackedParameter (const juce::String& parameterID) const noexcept
{
    const int hash = hashOf (parameterID);
    for (int i = 0; i < numTracked; ++i)
        if (trackedIdHashes[(size_t) i] == hash && trackedIds[(size_t) i] == parameterID)
            return i;
    return -1;
}

void BrashivoreAudioProcessor::DefaultPresetTimer::timerCallback()
{
    stopTimer();
    owner.applyDefaultPresetIfNeeded();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrashivoreAudioProcessor();
}
