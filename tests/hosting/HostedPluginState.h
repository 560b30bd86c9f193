#pragma once

#include "HostedPlugin.h"

#include <memory>

// The plug-in's own state tree ("BrashivoreState") inside what the host saves:
// VST3 keeps the component's state in base64 under "IComponent", JUCE's LV2
// wrapper its state string. Null when it cannot be read.
std::unique_ptr<juce::XmlElement> readHostedPluginState (juce::AudioPluginInstance& plugin, HostedPlugin::Format format);
