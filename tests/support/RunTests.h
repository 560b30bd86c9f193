#pragma once

// Runs every test with JUCE's message manager on this thread, then removes the
// private home folder the caller set up. Header-only, so the hosting tests (which
// cannot link the plug-in's support library) share it.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <csignal>
#include <execinfo.h>
#include <string>
#include <unistd.h>

namespace testing_support
{
// A crash that comes once in many runs (a loaded CI machine) is only worth
// something with its stack: it goes to stderr by module and offset, below the
// test GoogleTest named as running, and the signal then ends the program as
// before. The sanitizer builds keep their own, better report.
inline void printStackAndReraise (int signal)
{
    static constexpr char header[] = "\n*** fatal signal; stack (module+offset):\n";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, header, sizeof header - 1);
    void* frames[64];
    ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), STDERR_FILENO);
    ::signal (signal, SIG_DFL);
    ::raise (signal);
}

inline void reportCrashesWithTheirStack()
{
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
  #if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return;
    #endif
  #endif
    void* warmUp[1];
    ::backtrace (warmUp, 1); // loads the unwinder now, not inside the handler

    struct sigaction action {};
    action.sa_handler = printStackAndReraise;
    sigemptyset (&action.sa_mask);
    for (const auto signal : { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT })
        ::sigaction (signal, &action, nullptr);
#endif
}

inline int runAllTestsWithJuce (int& argc, char** argv, const std::string& privateHome)
{
    ::testing::InitGoogleTest (&argc, argv);
    reportCrashesWithTheirStack();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (privateHome).deleteRecursively();
    return result;
}
} // namespace testing_support
