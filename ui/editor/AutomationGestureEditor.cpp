/*
 * Lets a host ask which parameter was clicked. In the AAX wrapper a transparent shield stays above
 * the editor's children; hitTest lets it catch a click only when the gesture keys are held over a
 * control tied to a parameter, mouseDown stores that parameter's index, and
 * getControlParameterIndex returns it when asked about the shield. Both use findParameterAt, which
 * has to look through the shield itself.
 */
#include "ui/editor/AutomationGestureEditor.h"

namespace tobAaxAutomation
{
namespace
{
// Alt is not in the mask, so holding it changes nothing, while Shift spoils the gesture. Outside
// Apple systems JUCE gives Command the same flag as Ctrl, so there Ctrl alone is enough.
constexpr int heldKeysMask = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                             | juce::ModifierKeys::commandModifier;
constexpr int gestureKeys = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier;
} // namespace

const juce::Identifier& parameterPropertyId()
{
    static const juce::Identifier id ("tobAaxAutomationParameter");
    return id;
}

//==============================================================================
Editor::Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
{
    if (p.wrapperType == juce::AudioProcessor::wrapperType_AAX)
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor()
{
    // The shield's destructor unregisters it from the editor, so it goes while the editor is still
    // whole.
    shield.reset();
}

int Editor::getControlParameterIndex (juce::Component& c)
{
    return shield != nullptr && &c == shield.get() ? shield->pendingIndex : -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& o) : owner (&o)
{
    owner->addAndMakeVisible (this);
    setBounds (owner->getLocalBounds());
    // Registered last, so adding the shield above does not call back into it.
    owner->addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    owner->removeComponentListener (this);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // findParameterAt is asking what lies beneath: being transparent now reveals the control and
    // keeps the two methods from calling each other without end.
    if (lookingUp)
        return false;

    const auto mods = juce::ModifierKeys::currentModifiers.getRawFlags();
    const int mask = heldKeysMask | juce::ModifierKeys::allMouseButtonModifiers;
    // An exact match: a mere hover has no left button and falls through to the controls, as does a
    // click with Shift or a second button.
    if ((mods & mask) != (gestureKeys | juce::ModifierKeys::leftButtonModifier))
        return false;

    if (juce::Desktop::getInstance().getMainMouseSource().isDragging())
        return false;

    // Also true for a control whose parameter cannot be automated. The shield then swallows the
    // click and the index stays -1.
    return findParameterAt ({ x, y }).first;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so that a refused click cannot leave the previous control's parameter as the
    // answer.
    pendingIndex = -1;

    const auto mods = juce::ModifierKeys::currentModifiers.getRawFlags();
    const int mask = heldKeysMask | juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::middleButtonModifier;
    const int buttons = e.mods.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers;

    if ((mods & mask) == gestureKeys && buttons == juce::ModifierKeys::leftButtonModifier)
    {
        const auto [found, index] = findParameterAt (e.getPosition());
        pendingIndex = found ? index : -1;
    }
}

std::pair<bool, int> Editor::GestureShield::findParameterAt (juce::Point<int> p)
{
    const juce::ScopedValueSetter<bool> lookup (lookingUp, true);

    auto* c = owner->getComponentAt (owner->getLocalPoint (this, p));
    if (c == nullptr || c == owner)
        return { false, -1 };

    // A text field anywhere up the chain keeps its clicks, even when it sits inside a control that
    // has a parameter.
    for (auto* t = c; t != nullptr && t != owner; t = t->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (t) != nullptr)
            return { false, -1 };

    // Walks from the innermost component outwards, so the nearest one that names a parameter wins.
    // A disabled one ends the search instead of leaving the answer to its parent.
    for (auto* t = c; t != nullptr && t != owner; t = t->getParentComponent())
    {
        if (! t->isEnabled())
            return { false, -1 };

        int index = 0;
        bool found = false;
        if (auto* tester = dynamic_cast<ParameterHitTest*> (t))
        {
            index = tester->getParameterIndexAt (t->getLocalPoint (this, p));
            found = true;
        }
        else if (const auto* v = t->getProperties().getVarPointer (parameterPropertyId()))
        {
            index = (int) *v;
            found = true;
        }

        if (found)
        {
            const auto& params = owner->processor.getParameters();
            // With 12 parameters the indices 0 to 11 can be usable; 12 or -1 gives (true, -1),
            // found but without a parameter.
            const bool usable = index >= 0 && index < params.size() && params[index]->isAutomatable();
            return { true, usable ? index : -1 };
        }
    }

    return { false, -1 };
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (owner->getLocalBounds());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // toFront changes the child order and so triggers this callback again; the flag stops that
    // loop.
    if (raising)
        return;
    const juce::ScopedValueSetter<bool> guard (raising, true);
    toFront (false);
}
} // namespace tobAaxAutomation
