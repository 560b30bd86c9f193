/*
 * Guards one Contents with a lock and passes it in and out by value, so no caller gets a reference
 * into it.
 */
#include "ui/presets/StateClipboard.h"

StateClipboard& StateClipboard::getInstance()
{
    static StateClipboard instance;
    return instance;
}

StateClipboard::Contents StateClipboard::copy() const
{
    const juce::ScopedLock sl (lock);
    return contents;
}

juce::MemoryBlock StateClipboard::copyStateBlob() const
{
    const juce::ScopedLock sl (lock);
    return contents.stateBlob;
}

void StateClipboard::store (Contents newContents)
{
    const juce::ScopedLock sl (lock);
    contents = std::move (newContents);
}

void StateClipboard::clear() { store ({}); }
