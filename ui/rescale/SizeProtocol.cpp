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

int SizeProtocol::detectPercent (Size content, Size wrapper, std::optional<Size> host) noexcept
{
    for (const int p : layout::percents)
    {
        const auto target = scaled (content, p);
        if (wrapper != target)
            continue;
        if (host.has_value()
            && (std::abs (host->width - target.width) > layout::hostSizeTolerance
                || std::abs (host->height - target.height) > layout::hostSizeTolerance))
            continue;
        return p;
    }
    return 0;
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

SizeProtocol::TickResult SizeProtocol::tick (int detected)
{
    TickResult result;

    if (pending != 0)
    {
        if (detected == pending)
        {
            // One matching tick can be a passing state of the host's window.
            if (! matchedOnce)
            {
                matchedOnce = true;
                return result;
            }
            current = preferred = detected;
            pending = 0;
            if (savePending)
                result.savePercent = detected;
            savePending = false;
        }
        else
        {
            matchedOnce = false;
            if (clock() - requestMs < layout::requestTimeoutMs)
                return result;

            // The host did not take the size: ask again for what it last showed.
            pending = 0;
            savePending = false;
            if (detected != 0)
                current = detected;
            if (current != 0)
                result.resizeTo.push_back (current);
        }
    }
    else if (detected != 0)
    {
        current = detected;
    }

    checkDowngrade (result);
    return result;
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
