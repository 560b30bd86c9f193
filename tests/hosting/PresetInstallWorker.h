#pragma once

#include <juce_core/juce_core.h>

// A second host process for the preset-installation race: the hosting test program
// started again with workerFlag. It shares the parent's config folder, says it is
// ready, waits for the parent's go, then creates and deletes instances of both
// formats, each of which installs the factory presets in its constructor.
namespace PresetInstallWorker
{
constexpr const char* workerFlag = "--preset-install-worker";

// Arguments after the flag: <rounds> <ready file to create> <go file to wait for>.
// Returns the process exit code.
int run (const juce::StringArray& arguments);

// The command line that starts one worker.
juce::StringArray commandLine (int rounds, const juce::File& readyFile, const juce::File& goFile);
} // namespace PresetInstallWorker
