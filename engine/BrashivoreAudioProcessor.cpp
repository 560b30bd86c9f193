/*
 * Sets up and tears down the plug-in's JUCE processor, and answers the host's questions about its
 * identity, channel layouts and editor. The constructor ties the parameter tree to the preset
 * manager, the slots, the cached raw values and the listeners, then starts a poller that calls
 * publishLatencyAndSync(). The destructor stops the timers before it releases resources and
 * removes the listeners. Creating the editor first applies the default preset if that is still
 * needed.
 */
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/ParameterLayout.h"
#include "state/PresetManager.h"
#if BRASHIVORE_WITH_EDITOR
 #include "ui/editor/BrashivoreAudioProcessorEditor.h"
 #include "ui/kit/EmbeddedTypefaces.h"
 #include "ui/rescale/Editor.h"
#endif

namespace
{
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
    slots.setPresetManager (presetManager.get());

    // Index i here matches index i in ParamIds::tracked, so code that reads rawParams depends on
    // the order of that list. Keeping the pointers avoids a lookup by name at each read.
    for (int i = 0; i < numTracked; ++i)
        rawParams[(size_t) i] = apvts.getRawParameterValue (ParamIds::tracked[(size_t) i]);

    meters.rest();
    dev.setModeDefaults();

    hostChoices.start (apvts);
    for (auto* id : ParamIds::tracked)
        apvts.addParameterListener (id, this);

    slots.initialise();

    // Started last, once everything the constructor sets up is in place for its callback.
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

    // The lock is a member, so when taken it is still held during these steps and past the end of
    // this body.
    poller.stopTimer();
    poller.clearPending();
    defaultPresetTimer.stopTimer();

    releaseResources();
    oversamplingSyncRequested.store (false);

    for (auto* id : ParamIds::tracked)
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
    // The output may be mono or stereo and the input must match it: stereo in and out passes, mono
    // in with stereo out is refused.
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* BrashivoreAudioProcessor::createEditor()
{
    // Done before either kind of editor is built, so that it opens on the values then in force.
    applyDefaultPresetIfNeeded();
#if BRASHIVORE_WITH_EDITOR
    // The host receives the fixed-layout editor inside the scaling wrapper,
    // which opens it at the interface size stored for the user.
    auto editor = std::make_unique<BrashivoreAudioProcessorEditor> (*this);
    // The caller owns the returned wrapper, and the inner editor is moved into it.
    return new tobRescale::Editor (*this, std::move (editor), productName, makeMontserratFont (18.0f));
#else
    // Engine-only builds (the thread-sanitizer run) leave the editor out.
    return new juce::GenericAudioProcessorEditor (*this);
#endif
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrashivoreAudioProcessor();
}
