#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Replaces a file in one step: the content goes to a temporary sibling first,
// which is then renamed over the target. A failure at any point leaves the old
// target as it was and removes the temporary file. Temporary files are hidden
// and end in ".tmp", so one left behind by a crash is never taken for a preset.
class AtomicFileWriter
{
public:
    using Writer = std::function<bool (juce::OutputStream&)>;

    static constexpr int bufferSize = 32768;

    // The writer streams the content and returns false to abandon the write.
    // True when the target now exists as a file with the written content's size.
    static bool write (const juce::File& target, const Writer& writer);

    // False when size is 0 or data is null.
    static bool write (const juce::File& target, const void* data, size_t size);

    // A fresh hidden sibling name for the target: "." + file name + "." + random + ".tmp".
    static juce::File temporaryFileFor (const juce::File& target);

    static constexpr const char* temporarySuffix = ".tmp";
};

bool writeFileAtomically (const juce::File& target, const void* data, size_t size);
