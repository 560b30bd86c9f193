#pragma once

#include <atomic>
#include <cstdint>

// Sequence-locked latency record: the audio side publishes a latency without
// locks; the message thread reads a consistent copy or retries. The fields are
// relaxed atomics so concurrent reads and writes are well defined.
struct LatencyRecord
{
    struct Value
    {
        uint64_t generation = 0;
        uint64_t requestId = 0;
        int32_t latency = 0;

        bool operator== (const Value& o) const noexcept
        {
            return generation == o.generation && requestId == o.requestId && latency == o.latency;
        }
    };

    std::atomic<uint64_t> sequence { 0 };
    std::atomic<uint64_t> generation { 0 };
    std::atomic<uint64_t> requestId { 0 };
    std::atomic<int32_t> latency { 0 };

    // One writer at a time (the audio thread, or the host thread while no audio runs).
    void write (const Value& v) noexcept
    {
        sequence.fetch_add (1, std::memory_order_relaxed); // odd: write in progress
        std::atomic_thread_fence (std::memory_order_release);
        generation.store (v.generation, std::memory_order_relaxed);
        requestId.store (v.requestId, std::memory_order_relaxed);
        latency.store (v.latency, std::memory_order_relaxed);
        sequence.fetch_add (1, std::memory_order_release); // even again
    }

    static constexpr int maxReadAttempts = 8;

    // True when a consistent copy was read; `out` is untouched otherwise.
    bool tryRead (Value& out) const noexcept
    {
        for (int attempt = 0; attempt < maxReadAttempts; ++attempt)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if ((before & 1u) != 0)
                continue;
            Value v;
            v.generation = generation.load (std::memory_order_relaxed);
            v.requestId = requestId.load (std::memory_order_relaxed);
            v.latency = latency.load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);
            if (sequence.load (std::memory_order_relaxed) == before)
            {
                out = v;
                return true;
            }
        }
        return false;
    }
};
