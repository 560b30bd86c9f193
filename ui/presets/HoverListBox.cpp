/*
 * Tracks which row is under the mouse and repaints just the strips of the old and the new row when
 * that changes. The list is a nested mouse listener on the viewport's content component, so events
 * from the row components reach the same handlers as its own. Each event is converted to list
 * coordinates, turned into a row number and compared with the stored one. Construction and
 * resizing renew the registration, and the destructor withdraws it.
 */
#include "ui/presets/HoverListBox.h"

HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel) : juce::ListBox (name, listModel)
{
    listenToRows();
}

HoverListBox::~HoverListBox()
{
    // The base class still has its viewport at this point; the safe pointer covers a container
    // that went earlier.
    if (auto* c = listenedContainer.getComponent())
        c->removeMouseListener (this);
}

juce::Component* HoverListBox::rowContainer() const
{
    auto* vp = getViewport();
    return vp != nullptr ? vp->getViewedComponent() : nullptr;
}

void HoverListBox::listenToRows()
{
    auto* c = rowContainer();
    if (c == nullptr || c == listenedContainer.getComponent())
        return;

    // A replaced container must lose the listener, or its rows would go on reporting to this list.
    if (auto* old = listenedContainer.getComponent())
        old->removeMouseListener (this);

    // Nested: the rows inside the container get the events, not the container.
    c->addMouseListener (this, true);
    listenedContainer = c;
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    listenToRows();
}

bool HoverListBox::isInsideRowContainer (const juce::Component* c) const
{
    auto* container = rowContainer();
    return container != nullptr && c != nullptr && (c == container || container->isParentOf (c));
}

int HoverListBox::rowAt (juce::Point<int> p) const
{
    auto* vp = getViewport();
    if (vp == nullptr || p.x < 0 || p.x >= getWidth())
        return -1;

    const int height = juce::jmax (1, getRowHeight());
    // Adds the scroll position to get a place in the content: with 20-pixel rows, a viewport at y
    // 0 scrolled by 50 and the mouse at y 15, the offset is 65 and the row 3.
    const int offset = p.y + vp->getViewPositionY() - vp->getY();
    // Integer division rounds towards zero, so without this test an offset of -5 would count as
    // row 0.
    if (offset < 0)
        return -1;
    const int row = offset / height;
    return row < getModel()->getNumRows() ? row : -1;
}

void HoverListBox::updateHoverRow (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    auto* vp = getViewport();
    // The model is checked here because rowAt uses it without a test of its own.
    const bool overRows = vp != nullptr && vp->getBounds().contains (p) && getModel() != nullptr;
    const int row = overRows ? rowAt (p) : -1;

    if (row == hoverRow)
        return;

    const int old = hoverRow;
    hoverRow = row;
    repaintRowStrip (old);
    repaintRowStrip (row);
}

void HoverListBox::repaintRowStrip (int row)
{
    auto* vp = getViewport();
    auto* container = rowContainer();
    if (row < 0 || vp == nullptr || container == nullptr)
        return;

    const int height = getRowHeight();
    // Reverses the sum in rowAt: row 3 at 20 pixels, scrolled by 50, starts at y 10.
    const int top = row * height + vp->getY() - vp->getViewPositionY();
    const int x1 = juce::jmax (vp->getX(), 0);
    const int x2 = juce::jmin (getWidth(), vp->getX() + container->getWidth());
    const int y1 = juce::jmax (top, 0);
    const int y2 = juce::jmin (getHeight(), top + height);
    // A row scrolled out of view clips to nothing and needs no repaint.
    if (x2 <= x1 || y2 <= y1)
        return;

    // The rows paint themselves: repaint the row components in that strip.
    container->repaint (container->getLocalArea (this, juce::Rectangle<int> (x1, y1, x2 - x1, y2 - y1)));
}

void HoverListBox::mouseMove (const juce::MouseEvent& e) { updateHoverRow (e); }
void HoverListBox::mouseDrag (const juce::MouseEvent& e) { updateHoverRow (e); }

void HoverListBox::mouseExit (const juce::MouseEvent& e)
{
    // Leaving one row for the next is no exit from the list.
    updateHoverRow (e);
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel over the rows reaches the viewport by itself (rows pass it up);
    // what arrives here as their listener would scroll a second time.
    if (isInsideRowContainer (e.eventComponent))
        return;
    juce::ListBox::mouseWheelMove (e, wheel);
}
