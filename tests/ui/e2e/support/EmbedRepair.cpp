/*
 * Searches an X window tree from the top down over a connection of its own, resizing a parent
 * before it descends into that parent's children, and adds up the resizes through the recursion.
 */
#include "EmbedRepair.h"

#include "XLibrary.h"

namespace e2e
{
namespace
{
int repairBelow (const XConnection& c, Window window, int depth)
{
    // Depth 0 is the window passed in, so thirteen levels are looked at before the recursion
    // stops.
    if (depth > 12)
        return 0;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (! c.x().queryTree (c.get(), window, &root, &parent, &children, &count))
        return 0;

    int repaired = 0;
    XWindowAttributes own {};
    const bool haveOwn = c.x().getWindowAttributes (c.get(), window, &own) != 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes child {};
        if (haveOwn && own.width <= 2 && own.height <= 2 && c.x().getWindowAttributes (c.get(), children[i], &child)
            && child.map_state == IsViewable && child.width > own.width && child.height > own.height)
        {
            c.x().resizeWindow (c.get(), window, (unsigned int) child.width, (unsigned int) child.height);
            ++repaired;
        }
        repaired += repairBelow (c, children[i], depth + 1);
    }

    // The list from queryTree belongs to the caller and is released with Xlib's own free.
    if (children != nullptr)
        c.x().free (children);
    return repaired;
}
} // namespace

int repairCollapsedEmbedWindows (unsigned long topWindow)
{
    XConnection connection;
    if (connection.get() == nullptr || topWindow == 0)
        return 0;
    const auto repaired = repairBelow (connection, (Window) topWindow, 0);
    // Waits until the server has processed the resizes, so they are in effect on return.
    connection.x().sync (connection.get(), False);
    return repaired;
}
} // namespace e2e
