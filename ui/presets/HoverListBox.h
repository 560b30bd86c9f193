#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's list: a ListBox that knows which row is under the
// mouse. Each row is a component of its own, so the list listens to the mouse
// events of its row container and everything inside it.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    int getHoverRow() const noexcept { return hoverRow; }

    // Sets the hover row from an event of the list or of anything inside it.
    void updateHoverRow (const juce::MouseEvent& e);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    juce::Component* rowContainer() const;
    void listenToRows();
    bool isInsideRowContainer (const juce::Component* c) const;
    int rowAt (juce::Point<int> positionInList) const;
    void repaintRowStrip (int row);

    int hoverRow = -1;
    juce::Component::SafePointer<juce::Component> listenedContainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
