/*
 * Runs a worker process that signals readiness through one file, polls for another and then
 * repeatedly creates and destroys plug-in instances. commandLine() builds the arguments; run()
 * expects them without the program name and the flag. Exit codes are 0 for success, 1 for a failed
 * instance, 2 for missing arguments and 3 for no signal in time.
 */
#include "PresetInstallWorker.h"
#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <iostream>

namespace
{
constexpr int goTimeoutMs = 20000;
}

juce::StringArray PresetInstallWorker::commandLine (int rounds, const juce::File& readyFile, const juce::File& goFile)
{
    return { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), workerFlag,
             juce::String (rounds), readyFile.getFullPathName(), goFile.getFullPathName() };
}

int PresetInstallWorker::run (const juce::StringArray& arguments)
{
    if (arguments.size() < 3)
        return 2;

    const auto rounds = arguments[0].getIntValue();
    const juce::File ready (arguments[1]), go (arguments[2]);

    // Process start-up is over before the race: every worker reports ready and waits
    // for the parent's go, so the installers of all workers start close together.
    ready.create();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) goTimeoutMs;
    while (! go.exists())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            std::cerr << "no go signal\n";
            return 3;
        }
        juce::Thread::sleep (1);
    }

    for (int round = 0; round < rounds; ++round)
    {
        for (const auto format : { HostedPlugin::Format::vst3, HostedPlugin::Format::lv2 })
        {
            // The instance dies at the end of each pass, so VST3 and LV2 alternate and never
            // coexist in this process; 3 rounds create 6 instances.
            HostedPlugin plugin (format, HostingHelpers::defaultRate, HostingHelpers::defaultBlock,
                                 HostedPlugin::StartUp::dontWait);
            if (plugin.get() == nullptr)
            {
                std::cerr << plugin.getError() << "\n";
                return 1;
            }
            HostingHelpers::processSilence (*plugin.get(), HostingHelpers::defaultBlock);
            HostingHelpers::pumpMessages (1);
        }
    }
    return 0;
}
