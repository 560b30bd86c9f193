// The LV2 wrapper takes a parameter change for the host's own (not sent back, no
// "state changed" notice) only on a thread that is applying the host's values at
// that moment. Hosts apply them on two threads that may overlap in any order: a
// parameter message in run() on the audio thread, a state restore on their GUI
// thread, which is the plug-in's message thread (Ardour loads a preset there while
// automation plays). Once both are over, a change on either thread is no longer the
// host's: the editor's next edit on the message thread goes to the host with its
// notice. Run under ThreadSanitizer in CI.
#include "engine/HostWriteMarks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum class On
{
    gui,
    audio
};

enum class Act
{
    beginRestore,
    endRestore,
    beginMessage,
    endMessage,
    expectMarked,
    expectUnmarked
};

struct Step
{
    On on;
    Act act;
};

std::string describe (size_t index, const Step& step)
{
    return "step " + std::to_string (index) + (step.on == On::gui ? " (GUI thread)" : " (audio thread)");
}

// Plays the script on two threads, each doing its own steps, one step at a time
// in the script's order. Returns what the checks found wrong.
std::vector<std::string> play (const std::vector<Step>& script)
{
    HostWriteMarks marks;
    std::mutex lock;
    std::condition_variable stepDone;
    size_t turn = 0;
    std::vector<std::string> faults;

    const auto part = [&] (On who) {
        std::optional<HostWriteMarks::Scope> restore, message;
        for (size_t i = 0; i < script.size(); ++i)
        {
            const auto& step = script[i];
            if (step.on != who)
                continue;
            {
                std::unique_lock<std::mutex> held (lock);
                if (! stepDone.wait_for (held, std::chrono::seconds (10), [&] { return turn == i; }))
                {
                    faults.push_back (describe (i, step) + ": its turn never came");
                    return;
                }
            }
            std::string fault;
            switch (step.act)
            {
                case Act::beginRestore: restore.emplace (marks, HostWriteMarks::Writer::stateRestore); break;
                case Act::endRestore: restore.reset(); break;
                case Act::beginMessage: message.emplace (marks, HostWriteMarks::Writer::parameterMessage); break;
                case Act::endMessage: message.reset(); break;
                case Act::expectMarked:
                    if (! marks.isCurrentThreadWriting())
                        fault = describe (i, step) + ": its own host write is not marked";
                    break;
                case Act::expectUnmarked:
                    if (marks.isCurrentThreadWriting())
                        fault = describe (i, step) + ": marked as the host's with no host write of its own";
                    break;
            }
            {
                const std::lock_guard<std::mutex> held (lock);
                if (! fault.empty())
                    faults.push_back (fault);
                turn = i + 1;
            }
            stepDone.notify_all();
        }
    };

    std::thread gui (part, On::gui);
    std::thread audio (part, On::audio);
    gui.join();
    audio.join();
    return faults;
}
} // namespace

TEST (HostWriteMarksThread, OverlappingHostWritesOnTwoThreadsLeaveNoMark)
{
    using A = Act;
    constexpr auto gui = On::gui;
    constexpr auto audio = On::audio;
    struct Order
    {
        const char* name;
        std::vector<Step> script;
    };
    // Every order ends with both threads checked: the GUI thread's next change (an
    // edit in the editor) and the audio thread's are no longer the host's.
    const Order orders[] {
        { "restore, message, restore ends, message ends",
          { { gui, A::beginRestore }, { audio, A::beginMessage }, { gui, A::expectMarked }, { audio, A::expectMarked },
            { gui, A::endRestore }, { gui, A::expectUnmarked }, { audio, A::expectMarked }, { audio, A::endMessage },
            { gui, A::expectUnmarked }, { audio, A::expectUnmarked } } },
        { "message, restore, message ends, restore ends",
          { { audio, A::beginMessage }, { gui, A::beginRestore }, { audio, A::expectMarked }, { gui, A::expectMarked },
            { audio, A::endMessage }, { audio, A::expectUnmarked }, { gui, A::expectMarked }, { gui, A::endRestore },
            { gui, A::expectUnmarked }, { audio, A::expectUnmarked } } },
        { "a message within a restore",
          { { gui, A::beginRestore }, { audio, A::beginMessage }, { gui, A::expectMarked }, { audio, A::endMessage },
            { audio, A::expectUnmarked }, { gui, A::expectMarked }, { gui, A::endRestore }, { gui, A::expectUnmarked },
            { audio, A::expectUnmarked } } },
        { "a restore within a message",
          { { audio, A::beginMessage }, { gui, A::beginRestore }, { audio, A::expectMarked }, { gui, A::endRestore },
            { gui, A::expectUnmarked }, { audio, A::expectMarked }, { audio, A::endMessage }, { gui, A::expectUnmarked },
            { audio, A::expectUnmarked } } },
    };

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        for (const auto& fault : play (order.script))
            ADD_FAILURE() << fault;
    }
}
