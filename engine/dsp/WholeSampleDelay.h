#pragma once

#include <cstddef>
#include <vector>

// One channel of whole-sample delay: every sample goes in, the sample `delay`
// pushes back comes out (delay 0 returns the sample just pushed). Sized once
// by prepare; process and reset never allocate.
class WholeSampleDelay
{
public:
    // Room for delays 0..max(0, maxDelay).
    void prepare (int maxDelay);
    void reset() noexcept;

    float process (float x, int delay) noexcept
    {
        const int size = (int) ring.size();
        if (size == 0)
            return x;
        ring[(std::size_t) writePos] = x;
        delay = delay < 0 ? 0 : (delay >= size ? size - 1 : delay);
        int readPos = writePos - delay;
        if (readPos < 0)
            readPos += size;
        writePos = (writePos + 1 == size) ? 0 : writePos + 1;
        return ring[(std::size_t) readPos];
    }

    // n samples at once: out[i] is what process (in[i], delay) would return
    // (out may be null when only the history is wanted; it must not overlap in).
    void processBlock (const float* in, float* out, int n, int delay) noexcept;

    int getMaxDelay() const noexcept { return ring.empty() ? 0 : (int) ring.size() - 1; }

private:
    std::vector<float> ring;
    int writePos = 0;
};
