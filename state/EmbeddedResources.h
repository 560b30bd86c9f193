#pragma once

#include <juce_core/juce_core.h>

// The table of resources carried inside the plug-in: the factory presets, the
// images and the typefaces. Each entry has a resource name (derived from the
// source file name: spaces and dots become "_", other characters outside
// letters, digits and "_" are dropped, a leading digit gets a leading "_") and
// its source file name.
class EmbeddedResources
{
public:
    static constexpr int numResources = 30;
    static constexpr int numPresetResources = 16; // entries 0 to 15 are the factory presets

    // Names in table order.
    static const char* resourceName (int index) noexcept;
    static const char* originalFileName (int index) noexcept;

    // The data of the resource with this name, or nullptr (size 0). The name must
    // match exactly: a source file name such as "Default.tob" finds nothing.
    static const char* find (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept;

    // The data of the resource whose source file name equals fileName, compared
    // without case; nullptr (size 0) when there is none.
    static const char* findByOriginalFileName (const juce::String& fileName, int& dataSizeInBytes) noexcept;

    // The hash that lookups by name are keyed on: h = 31 * h + byte, bytes as
    // signed 8-bit values, unsigned 32-bit arithmetic.
    static uint32_t hashName (const char* nameUTF8) noexcept;
};

// Free-function form used across the plug-in (fonts, images, presets).
const char* findEmbeddedResource (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept;
