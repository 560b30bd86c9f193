#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

// Answers the host's question "which parameter does this control stand for?"
// (getControlParameterIndex), used by formats that open their automation menu
// on a Ctrl+Command click. Inside the AAX wrapper an invisible shield covers the
// editor, accepts only Ctrl+Command+left clicks on controls with an automatable
// parameter and remembers that parameter for the host. Everywhere else there
// is no shield and every answer is -1.
namespace tobAaxAutomation
{
// The integer component property "tobAaxAutomationParameter": the index, in
// the processor's flat parameter list, of the parameter a control stands for.
const juce::Identifier& parameterPropertyId();

// A component that knows which parameter lies under a point of its own.
class ParameterHitTest
{
public:
    virtual ~ParameterHitTest() = default;
    // Any value outside the processor's parameter list means none.
    virtual int getParameterIndexAt (juce::Point<int> localPoint) = 0;
};

class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    int getControlParameterIndex (juce::Component&) override;

    class GestureShield : public juce::Component, private juce::ComponentListener
    {
    public:
        explicit GestureShield (Editor& owner);
        ~GestureShield() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override {}
        bool hitTest (int x, int y) override;

        // (found, index) for a point in the shield's coordinates.
        std::pair<bool, int> findParameterAt (juce::Point<int> p);

        int pendingIndex = -1;

    private:
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged (juce::Component&) override;

        Editor* owner;
        bool lookingUp = false;
        bool raising = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
    };

    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace tobAaxAutomation
