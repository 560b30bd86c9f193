#pragma once

#include "ui/editor/ShortcutSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

class BrashivoreAudioProcessor;

namespace tobUiShortcuts
{
// One open editor's place in the process-wide list of editors that hear about
// a shortcut switch made in another instance. Message thread only; the list
// has no lock and tolerates entries leaving while it is walked.
class Subscription
{
public:
    Subscription() = default;
    ~Subscription();

    // Joins the list (once) unless wrapperType is the Standalone's, which
    // shares the file but never its changes. True when registered.
    bool subscribe (std::atomic<int>& processorFlags, const juce::String& product, int wrapper,
                    std::function<void()> changed);
    // Leaves the list and drops the callback; nothing when not registered.
    void unsubscribe();

    bool isSubscribed() const noexcept { return flags != nullptr; }

    std::atomic<int>* flags = nullptr; // the owning processor's shortcutsFlags while registered
    juce::String productName;
    int wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    std::function<void()> onChange; // another instance changed *flags

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Subscription)
};

// Stores `value` into every registered subscription's flags whose product and
// wrapper type match and whose flags are not `source`, then calls its
// onChange. Nothing for the Standalone.
void broadcast (const std::atomic<int>* source, const juce::String& productName, int wrapperType, int value);

// Number of registered subscriptions (tests, diagnostics).
int numSubscriptions();

// The SHORTCUTS button: `flags` takes the decided value at once, the file is
// written (failures are silent: the in-memory switch stays), and the other
// open editors of the same product and wrapper type are told.
void setShortcutsEnabled (std::atomic<int>& flags, const juce::String& productName, int wrapperType, bool enabled,
                          const ShortcutSetting& setting);
// The same for this plug-in's processor, with the per-user setting file.
void setShortcutsEnabled (BrashivoreAudioProcessor& processor, bool enabled);
} // namespace tobUiShortcuts
