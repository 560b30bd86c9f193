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

    // What the host's window shows, as listed sizes. A host may keep its window
    // larger than the size asked for (Ardour and Qtractor do for an LV2 editor:
    // they only raise the window's minimum and hand the editor their larger
    // size back); the editor then shows whole at the chosen size in it.
    struct Seen
    {
        int exact = 0;     // the listed size the window shows exactly, or 0
        int covered = 0;   // the largest listed size the window shows whole, or 0

        // A window exactly at `percent`.
        static Seen exactly (int percent) noexcept { return { percent, percent }; }
    };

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
    // What the host shows. Exactly a listed size: the host's size within one
    // unit of it and the wrapper exactly at it. Whole: the wrapper at least as
    // large as it and the host at most one unit smaller. Without a host size (a
    // host whose window adds its own bars) the wrapper's own size decides alone.
    static Seen detect (Size content, Size wrapper, std::optional<Size> host) noexcept;
    // The scale at which the content is drawn in a surface of `surface`: the
    // size shown, or smaller where the surface is smaller; never larger, so a
    // larger window leaves a margin instead of enlarging the editor.
    static float contentScale (Size content, Size surface, int shownPercent) noexcept;

    // The stored choice, read when the wrapper opens.
    void setPreferred (int percent) noexcept { preferred = percent; }

    // Starts a request; returns the size to ask the window for now.
    int request (int percent, bool save);
    // For a window shown again after it was hidden: `stored` is the size chosen
    // last in any editor. When it is not this editor's own and no request runs,
    // starts a request for it (written already, so not again) and returns the
    // size to ask the window for; 0 when the editor keeps its size.
    int requestChosenElsewhere (int stored);
    // One timer tick with what the host's window shows now.
    TickResult tick (Seen seen);

    int getPreferred() const noexcept { return preferred; }
    int getCurrent() const noexcept { return current; }
    int getPending() const noexcept { return pending; }
    // The size the editor is drawn at: the one asked for while a request
    // runs, else the one the host was last seen to show, else the stored one.
    int getShown() const noexcept { return pending != 0 ? pending : current != 0 ? current : preferred; }
    bool isSavePending() const noexcept { return savePending; }
    bool isMatchedOnce() const noexcept { return matchedOnce; }
    bool isDowngradeLatched() const noexcept { return downgradeLatched; }

private:
    void follow (Seen seen) noexcept;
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
