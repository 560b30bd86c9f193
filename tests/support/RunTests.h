#pragma once

// Runs every test with JUCE's message manager on this thread, then removes the
// private home folder the caller set up. Header-only, so the hosting tests (which
// cannot link the plug-in's support library) share it.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <string>

namespace testing_support
{
inline int runAllTestsWithJuce (int& argc, char** argv, const std::string& privateHome)
{
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (privateHome).deleteRecursively();
    return result;
}
} // namespace testing_support
