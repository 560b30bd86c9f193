// The audio thread must not allocate: this program replaces the global
// allocation functions and counts calls made while a block is processed.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <xmmintrin.h>

namespace
{
// Both are global, so an allocation on any thread counts while the flag is set. The total is never
// reset, which means that one hit fails the next check.
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* countedAlloc (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
    {
        allocations.fetch_add (1, std::memory_order_relaxed);
        if (std::getenv ("BRASHIVORE_ABORT_ON_ALLOC") != nullptr)
            std::abort(); // run under a debugger to see who allocated
    }
    // malloc may return null for a size of 0, whereas operator new must return a usable pointer,
    // so at least one byte is requested.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Keep the scope tight around the code under test, since building buffers and reporting a failure
// may allocate too. Scopes must not be nested, because the inner one would switch counting off for
// the outer.
struct CountAllocations
{
    CountAllocations() { counting = true; }
    ~CountAllocations() { counting = false; }
};
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
// The exception has to be caught here, as letting it leave a noexcept function would end the
// program.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return countedAlloc (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return countedAlloc (size); } catch (...) { return nullptr; } }
// Memory from the operators above comes from malloc, so it has to go back through free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace testing_support;

TEST (RealtimeSafety, ProcessingNeverAllocates)
{
    std::mt19937 rng (7);
    const char* automated[] = { "Input", "Ceiling", "Output", "Drive", "ClipMode", "Oversampling", "DualMono", "MSPostClip",
                                "SafeLimiterMode", "MidVolume", "SideVolume", "OutputHPF", "OutputLPF", "Bypass" };
    for (int channels : { 1, 2 })
        for (double rate : { 44100.0, 96000.0 })
        {
            ProcessorHarness h (channels);
            // Built outside the counted scope, because making a juce::String from text allocates.
            const juce::String driveId ("Drive");
            h.prepare (rate, 512);
            juce::MidiBuffer midi;
            for (int round = 0; round < 40; ++round)
            {
                // Automation as a host sends it: plain parameter sets between blocks.
                for (int k = 0; k < 3; ++k)
                {
                    auto* p = h.proc().getValueTreeState().getParameter (automated[rng() % 14]);
                    p->setValue (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
                }
                // Sizes run from a single sample to 20000, far above the 512 announced to prepare,
                // so blocks that must be split are covered as well.
                for (int blockSize : { 1, 7, 512, 8192, 20000 })
                {
                    auto buffer = makeNoise (channels, blockSize, 0.8f, (uint32_t) round);
                    {
                        CountAllocations scope;
                        h.process (buffer);
                        h.probe().parameterChanged (driveId, 0.5f);
                        // Reset runs in rounds 0, 13, 26 and 39 and bypassed processing in
                        // multiples of 7, so both meet blocks with different settings.
                        if (round % 13 == 0)
                            h.proc().reset();
                        if (round % 7 == 0)
                            h.proc().processBlockBypassed (buffer, midi);
                    }
                    ASSERT_EQ (allocations.load(), 0) << "channels " << channels << " rate " << rate << " block " << blockSize;
                    ASSERT_TRUE (allFinite (buffer));
                }
                // Message-thread work runs here, outside the counted scope, where it is free to
                // allocate.
                ProcessorHarness::pumpMessages (1);
            }
        }
}

TEST (RealtimeSafety, FlushToZeroInsideTheBlockAndRestoredAfter)
{
    constexpr unsigned ftzDaz = 0x8040; // FTZ (bit 15) and DAZ (bit 6) of MXCSR
    ProcessorHarness h;
    h.prepare (48000.0, 256);
    unsigned insideBits = 0;
    // The play head is queried from within the block, which makes it a way to read the register
    // mid-processing. If the query never came, insideBits would stay 0 and the test would fail.
    h.playHead.onQuery = [&] { insideBits = _mm_getcsr() & ftzDaz; };

    const unsigned saved = _mm_getcsr();
    // Both bits are cleared first, so finding them set inside the block proves that the processor
    // set them.
    _mm_setcsr (saved & ~ftzDaz);
    auto buffer = makeNoise (2, 256, 0.5f);
    h.process (buffer);
    const unsigned after = _mm_getcsr() & ftzDaz;
    // Restores the register before the checks, so that a failure cannot leave this thread with
    // changed float behaviour.
    _mm_setcsr (saved);

    EXPECT_EQ (insideBits, ftzDaz);
    EXPECT_EQ (after, 0u);
}
