#include "ui/rescale/SizeProtocol.h"

#include "ui/rescale/RescaleLayout.h"

#include <algorithm>
#include <cstdlib>

namespace tobRescale
{
SizeProtocol::SizeProtocol (Fits f, Clock c) : fits (std::move (f)), clock (std::move (c))
{
    jassert (fits != nullptr && clock != nullptr);
}

bool SizeProtocol::isListed (int percent) noexcept
{
    return std::find (layout::percents.begin(), layout::percents.end(), percent) != layout::percents.end();
}

Size SizeProtocol::scaled (Size content, int percent) noexcept
{
    return { content.width * percent / 100, content.height * percent / 100 };
}

int SizeProtocol::chooseScale (int percent, const Fits& fitsFn)
{
    if (! isListed (percent))
        return fitsFn (layout::defaultPercent) ? layout::defaultPercent : layout::smallestPercent;

    int result = layout::smallestPercent;
    for (const int p : layout::percents)
        if (p > layout::smallestPercent && percent >= p && fitsFn (p))
            result = p;
    return result;
}

SizeProtocol::Seen SizeProtocol::detect (Size content, Size wrapper, std::optional<Size> host) noexcept
{
    Seen seen;
    for (const int p : layout::percents)
    {
        const auto target = scaled (content, p);
        const bool exactHost = ! host.has_value()
                               || (std::abs (host->width - target.width) <= layout::hostSizeTolerance
                                   && std::abs (host->height - target.height) <= layout::hostSizeTolerance);
        if (seen.exact == 0 && wrapper == target && exactHost)
            seen.exact = p;

        const bool wholeHost = ! host.has_value()
                               || (host->width >= target.width - layout::hostSizeTolerance
                                   && host->height >= target.height - layout::hostSizeTolerance);
        if (wrapper.width >= target.width && wrapper.height >= target.height && wholeHost)
            seen.covered = p;
    }
    return seen;
}

float SizeProtocol::contentScale (Size content, Size surface, int shownPercent) noexcept
{
    jassert (content.width > 0 && content.height > 0);
    const float fill = juce::jmin ((float) surface.width / (float) content.width,
                                   (float) surface.height / (float) content.height);
    return shownPercent > 0 ? juce::jmin (fill, (float) shownPercent / 100.0f) : fill;
}

int SizeProtocol::request (int percent, bool save)
{
    const int chosen = chooseScale (percent, fits);
    pending = chosen;
    savePending = save;
    matchedOnce = false;
    requestMs = clock();
    return chosen;
}

int SizeProtocol::requestChosenElsewhere (int stored)
{
    if (pending != 0 || stored == preferred)
        return 0;
    return request (stored, false);
}

SizeProtocol::TickResult SizeProtocol::tick (Seen seen)
{
    TickResult result;

    if (pending != 0)
    {
        // Taken: the window shows the size asked for whole, exactly or with a
        // margin because the host keeps its window larger.
        if (seen.covered >= pending)
        {
            // One matching tick can be a passing state of the host's window.
            if (! matchedOnce)
            {
                matchedOnce = true;
                return result;
            }
            current = preferred = pending;
            if (savePending)
                result.savePercent = pending;
            pending = 0;
            savePending = false;
        }
        else
        {
            matchedOnce = false;
            if (clock() - requestMs < layout::requestTimeoutMs)
                return result;

            // The window stayed smaller than asked: ask again for what it last showed.
            pending = 0;
            savePending = false;
            follow (seen);
            if (current != 0)
                result.resizeTo.push_back (current);
        }
    }
    else
    {
        follow (seen);
    }

    checkDowngrade (result);
    return result;
}

void SizeProtocol::follow (Seen seen) noexcept
{
    // A window still large enough for the current size keeps it: a host that
    // keeps a larger window, or one the user enlarges, never makes the editor
    // jump to a larger size by itself. A window that now shows another size
    // exactly, and not the current one whole, shows that size.
    if (seen.exact != 0 && (current == 0 || seen.covered < current))
        current = seen.exact;
}

void SizeProtocol::checkDowngrade (TickResult& result)
{
    const int p = current;
    if (p > layout::smallestPercent && ! downgradeLatched && ! fits (p))
    {
        // One step-down per stay on a too-small display, never written.
        downgradeLatched = true;
        result.closeMenu = true;
        result.resizeTo.push_back (request (p, false));
    }
    else if (p != 0 && fits (p))
    {
        downgradeLatched = false;
    }
}
} // namespace tobRescale
