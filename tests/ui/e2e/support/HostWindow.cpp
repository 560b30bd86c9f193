/*
 * Puts a processor's editor into a desktop window and keeps that window as large as the editor.
 * open() creates and attaches the editor, after which its resize callbacks drive the frame.
 * close() undoes this and also runs from the destructor, so the processor must still exist then.
 */
#include "HostWindow.h"

namespace e2e
{
HostWindow::HostWindow (juce::AudioProcessor& p, juce::Point<int> screenTopLeft) : processor (p), topLeft (screenTopLeft) {}

HostWindow::~HostWindow() { close(); }

bool HostWindow::open()
{
    if (editor != nullptr)
        return true;

    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    editor->setTopLeftPosition (0, 0);
    frame.addAndMakeVisible (*editor);
    // At least 1 by 1, so an editor without a size still gives the window an area.
    frame.setBounds (juce::Rectangle<int> (topLeft.x, topLeft.y, juce::jmax (1, editor->getWidth()),
                                           juce::jmax (1, editor->getHeight())));
    editor->addComponentListener (this);

    // A plain top-level window: without a window manager it stays where it is put.
    frame.addToDesktop (0);
    frame.setVisible (true);
    frame.toFront (true);
    return true;
}

void HostWindow::close()
{
    if (editor != nullptr)
    {
        // Deleted while still showing, as hosts close a plug-in window.
        editor->removeComponentListener (this);
        editor.reset();
    }
    if (frame.isOnDesktop())
        frame.removeFromDesktop();
}

juce::Rectangle<int> HostWindow::editorScreenBounds() const
{
    return editor != nullptr && editor->isShowing() ? editor->getScreenBounds() : juce::Rectangle<int>();
}

void HostWindow::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Moves are ignored; only a new editor size reaches the frame.
    if (wasResized && &c == editor.get())
        frame.setSize (juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()));
}
} // namespace e2e
