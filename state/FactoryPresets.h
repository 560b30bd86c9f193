#pragma once

#include <juce_core/juce_core.h>

// The sixteen factory preset files, in resource-table order (file names sorted
// as the resource table lists them).
class FactoryPresets
{
public:
    struct Entry
    {
        const char* fileName; // e.g. "Kick Clip.tob"
        const char* data;     // UTF-8 text with line feeds
        int size;             // bytes, without the terminating null
    };

    static constexpr int numPresets = 16;

    static const Entry& get (int index) noexcept;

    // Lookup by file name, compared without case; nullptr when there is none.
    static const Entry* findByFileName (const juce::String& fileName) noexcept;
};
