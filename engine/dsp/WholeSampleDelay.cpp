#include "engine/dsp/WholeSampleDelay.h"

#include <algorithm>

void WholeSampleDelay::prepare (int maxDelay)
{
    ring.assign ((size_t) std::max (0, maxDelay) + 1, 0.0f);
    writePos = 0;
}

void WholeSampleDelay::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writePos = 0;
}

void WholeSampleDelay::processBlock (const float* in, float* out, int n, int delay) noexcept
{
    if (n <= 0)
        return;
    const int size = (int) ring.size();
    if (size == 0)
    {
        if (out != nullptr)
            std::copy_n (in, n, out);
        return;
    }
    delay = delay < 0 ? 0 : (delay >= size ? size - 1 : delay);

    if (out != nullptr)
    {
        // The first `delay` outputs were pushed before this block; no write of
        // this block reaches their slots before they are read, as delay < size.
        const int fromRing = std::min (delay, n);
        int readPos = writePos - delay;
        if (readPos < 0)
            readPos += size;
        for (int i = 0; i < fromRing; ++i)
        {
            out[i] = ring[(std::size_t) readPos];
            readPos = (readPos + 1 == size) ? 0 : readPos + 1;
        }
        std::copy_n (in, n - fromRing, out + fromRing);
    }

    // Only the last `size` inputs stay in the ring.
    const int first = std::max (0, n - size);
    int pos = (int) (((long long) writePos + first) % size);
    for (int i = first; i < n;)
    {
        const int run = std::min (n - i, size - pos);
        std::copy_n (in + i, run, ring.data() + pos);
        i += run;
        pos = (pos + run == size) ? 0 : pos + run;
    }
    writePos = pos;
}
