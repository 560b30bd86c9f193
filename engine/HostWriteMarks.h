#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>

// Which threads are applying the host's own values to the parameters at this
// moment, so that the LV2 wrapper neither sends those changes back to the host
// nor takes them for the user's edits. Each kind of host write has a mark of its
// own, set and cleared only by the thread doing that write: a parameter message
// (patch:Set), which run() applies on the audio thread, and a state restore, on a
// thread of the host's choosing (Ardour restores a preset from its GUI thread, the
// plug-in's message thread, while automation keeps the audio thread setting
// values). Writes of the two kinds may overlap in any order: one shared mark that
// put back the previous writer at its end would be left naming a thread for good
// when they overlap without nesting, and that thread's changes (the editor's, on
// the message thread) would count as the host's until the plug-in is removed.
// One writer of each kind at a time: run() is never called on two threads at once,
// nor a restore during another. Lock-free, no allocation: the audio thread uses it.
class HostWriteMarks
{
public:
    enum class Writer
    {
        parameterMessage,
        stateRestore
    };

    // Marks the calling thread as a writer of this kind while it lives. Nested in a
    // scope of the same kind on the same thread, it leaves the mark to the outer one.
    class Scope
    {
    public:
        Scope (HostWriteMarks& marks, Writer writer) noexcept
            : mark (marks.marks[(size_t) writer]),
              self (juce::Thread::getCurrentThreadId()),
              owner (mark.load() != self)
        {
            if (owner)
                mark.store (self);
        }

        ~Scope()
        {
            // Clears this thread's mark only, never one another thread has set since.
            auto expected = self;
            if (owner)
                mark.compare_exchange_strong (expected, nullptr);
        }

    private:
        std::atomic<juce::Thread::ThreadID>& mark;
        const juce::Thread::ThreadID self;
        const bool owner;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    // True while a scope of either kind lives on the calling thread.
    bool isCurrentThreadWriting() const noexcept
    {
        const auto self = juce::Thread::getCurrentThreadId();
        for (const auto& mark : marks)
            if (mark.load() == self)
                return true;
        return false;
    }

private:
    // By writer; null where no thread writes.
    std::array<std::atomic<juce::Thread::ThreadID>, 2> marks { { { nullptr }, { nullptr } } };
    static_assert ((size_t) Writer::stateRestore + 1 == std::tuple_size<decltype (marks)>::value, "a mark per writer");
};
