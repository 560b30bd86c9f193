#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace tobRescale
{
// A width and height in whole units.
struct Size
{
    int width = 0;
    int height = 0;

    bool operator== (const Size& o) const noexcept { return width == o.width && height == o.height; }
    bool operator!= (const Size& o) const noexcept { return ! operator== (o); }
};

// The interface-size protocol, without components: which size to ask the host
// for, when the host's window confirms it, when to give up, when to step down
// because the size no longer fits, and when the choice may be written.
// Sizes are the percentages of layout::percents.
class SizeProtocol
{
public:
    using Fits = std::function<bool (int percent)>;
    using Clock = std::function<juce::uint32()>;

    // What the owner must do after a tick, in this order: close the size menu,
    // write the setting, then ask the window for each size in turn.
    struct TickResult
    {
        bool closeMenu = false;
        int savePercent = 0;          // 0: write nothing
        std::vector<int> resizeTo;    // percentages to ask the window for
    };

    SizeProtocol (Fits fits, Clock clock);

    // Pure rules.
    static bool isListed (int percent) noexcept;
    static Size scaled (Size content, int percent) noexcept;
    // The largest listed size up to `percent` that fits (75 always); an
    // unlisted value asks for 100, or 75 when 100 does not fit.
    static int chooseScale (int percent, const Fits& fits);
    // The listed size the host shows, or 0: the host's size within one unit of
    // it and the wrapper exactly at it. Without a host size (a host whose window
    // adds its own bars) the wrapper's own size decides alone.
    static int detectPercent (Size content, Size wrapper, std::optional<Size> host) noexcept;

    // The stored choice, read when the wrapper opens.
    void setPreferred (int percent) noexcept { preferred = percent; }

    // Starts a request; returns the size to ask the window for now.
    int request (int percent, bool save);
    // One timer tick with the size the host shows now (0: none recognised).
    TickResult tick (int detectedPercent);

    int getPreferred() const noexcept { return preferred; }
    int getCurrent() const noexcept { return current; }
    int getPending() const noexcept { return pending; }
    bool isSavePending() const noexcept { return savePending; }
    bool isMatchedOnce() const noexcept { return matchedOnce; }
    bool isDowngradeLatched() const noexcept { return downgradeLatched; }

private:
    void checkDowngrade (TickResult& result);

    Fits fits;
    Clock clock;

    int preferred = 100;        // asked for at opening; the last committed size
    int current = 0;            // what the host was last seen to show; 0: unknown
    int pending = 0;            // requested, not yet confirmed; 0: none
    bool savePending = false;
    bool matchedOnce = false;
    bool downgradeLatched = false;
    juce::uint32 requestMs = 0;
};
} // namespace tobRescale
