#pragma once

// Helpers shared by the preset tests: private folders and a processor whose
// presets live in one.
#include <juce_audio_processors/juce_audio_processors.h>

#include "support/ProcessorTestProbe.h"
#include "state/PresetManager.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace PresetTestSupport
{
// A fresh folder under the system temp folder, removed with everything in it.
struct TempFolder
{
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brashivore-presets-test", {}, false))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively (false); }

    const juce::File& get() const noexcept { return folder; }

    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

// Points $XDG_CONFIG_HOME at a private folder while it lives, so a processor
// created meanwhile keeps its presets there.
struct ScopedConfigHome
{
    ScopedConfigHome()
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
        {
            hadOld = true;
            oldValue = old;
        }

        ::setenv ("XDG_CONFIG_HOME", temp.get().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (hadOld)
            ::setenv ("XDG_CONFIG_HOME", oldValue.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
    }

    juce::File presetsRoot() const
    {
        return temp.get().getChildFile ("Tobrek").getChildFile (BrashivoreAudioProcessor::productName).getChildFile ("Presets");
    }

    TempFolder temp;
    bool hadOld = false;
    juce::String oldValue;
    JUCE_DECLARE_NON_COPYABLE (ScopedConfigHome)
};

inline float liveValue (BrashivoreAudioProcessor& processor, const char* id)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : std::nanf ("");
}

inline void setLiveValue (BrashivoreAudioProcessor& processor, const char* id, float value)
{
    if (auto* p = processor.getValueTreeState().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The text of a preset file holding the given PARAM lines.
inline juce::String presetText (const juce::String& params, const juce::String& rootTag = "BRASHIVOREParams")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" + rootTag + ">\n" + params + "</" + rootTag + ">\n";
}

inline juce::String param (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\n";
}
} // namespace PresetTestSupport
