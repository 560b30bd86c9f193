/*
 * Keeps the open editors in one process in step when shortcuts are switched in one of them.
 * Editors join a shared list by subscribing; a switch stores the new flags, writes the setting,
 * then broadcasts to the matching subscriptions. All list access belongs on the message thread,
 * because the list's lock is a dummy.
 */
#include "ui/editor/ShortcutRegistry.h"

#include "engine/BrashivoreAudioProcessor.h"

namespace tobUiShortcuts
{
namespace
{
using Registry = juce::ListenerList<Subscription, juce::Array<Subscription*, juce::DummyCriticalSection>>;

// Created on first use, shared by every instance in the process.
Registry& registry()
{
    static Registry list;
    return list;
}

bool isStandalone (int wrapperType) noexcept
{
    return wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

Subscription::~Subscription()
{
    // The list holds raw pointers, so a subscription must leave it before it dies.
    unsubscribe();
}

bool Subscription::subscribe (std::atomic<int>& processorFlags, const juce::String& product, int wrapper,
                              std::function<void()> changed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isStandalone (wrapper))
        return false;

    productName = product;
    wrapperType = wrapper;
    onChange = std::move (changed);
    registry().add (this);
    flags = &processorFlags;
    return true;
}

void Subscription::unsubscribe()
{
    // Testing this first lets a subscription that never registered, such as the Standalone's, be
    // destroyed without reaching the thread assertion.
    if (flags == nullptr)
        return;

    JUCE_ASSERT_MESSAGE_THREAD
    registry().remove (this);
    flags = nullptr;
    onChange = nullptr;
}

void broadcast (const std::atomic<int>* source, const juce::String& productName, int wrapperType, int value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isStandalone (wrapperType))
        return;

    registry().call ([&] (Subscription& s) {
        // The source is recognised by the address of its flags, which already hold the new value.
        if (s.flags == nullptr || s.flags == source || s.productName != productName || s.wrapperType != wrapperType)
            return;

        // Stored before the callback runs, so a callback that reads the flags sees the new state.
        s.flags->store (value);
        // A copy: the callback may close that editor and so end the subscription.
        if (auto changed = s.onChange)
            changed();
    });
}

int numSubscriptions()
{
    return registry().size();
}

void setShortcutsEnabled (std::atomic<int>& flags, const juce::String& productName, int wrapperType, bool enabled,
                          const ShortcutSetting& setting)
{
    const int value = decidedFlags (enabled);
    flags.store (value);
    setting.write (enabled);
    broadcast (&flags, productName, wrapperType, value);
}

void setShortcutsEnabled (BrashivoreAudioProcessor& processor, bool enabled)
{
    const juce::String product (BrashivoreAudioProcessor::productName);
    setShortcutsEnabled (processor.getInterfaceFlags().shortcutsFlags, product, (int) processor.wrapperType, enabled,
                         ShortcutSetting (product));
}
} // namespace tobUiShortcuts
