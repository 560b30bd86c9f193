/*
 * Drives the dialog factory and checks its visible effects: which result reaches the callback, how
 * often, and whether the host then stays open, turns busy or fades away. A typical test takes a
 * new parent from the fixture, opens a dialog with a Recorder as its callback, and finds the host
 * at the top of the parent's modal stack. Clicks go through the desktop window, while keys mostly
 * go through sendKey. Fades are mainly stepped by hand, so a closing host stays in the stack until
 * the test moves it on. Because that step can delete hosts, tests hold them in a SafeHost.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "../kit/KitTestHelpers.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/DialogFactory.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/TextInputContent.h"
#include "ui/dialogs/ThreeChoiceContent.h"

#include <memory>
#include <vector>

namespace
{
using namespace dialog_test;
namespace Factory = TobDialog::Factory;
using SafeHost = juce::Component::SafePointer<TobDialog::EmbeddedDialogHost>;

// The callbacks capture this, so a Recorder must not move or die while a dialog can still report.
// A dialog left open at the end of a test outlives its local Recorder; that works only because the
// parent deletes its layers without delivering results.
struct Recorder
{
    int calls = 0;
    // Starts at -1 because 0, 1 and 2 are all codes the dialogs deliver. A cancel that reports 0
    // can so be told from a callback that never ran.
    int code = -1;
    juce::String text;

    std::function<void (int)> codeOnly()
    {
        return [this] (int c) { ++calls; code = c; };
    }
    std::function<void (int, const juce::String&)> withText()
    {
        return [this] (int c, const juce::String& t) { ++calls; code = c; text = t; };
    }
};

// The two text kinds differ only in the one-line flag given to showTextInput, but the table below
// expects different handling: Return on the host submits the one-line dialog and does nothing in
// the multi-line one, while a scrim click closes only the multi-line one.
enum class Kind { confirm, oneButton, threeChoice, textMultiLine, textOneLine, presetName };

const char* name (Kind k)
{
    switch (k)
    {
        case Kind::confirm: return "confirm";
        case Kind::oneButton: return "one-button confirm";
        case Kind::threeChoice: return "three-choice";
        case Kind::textMultiLine: return "text input";
        case Kind::textOneLine: return "one-line text input";
        case Kind::presetName: return "preset name";
    }
    // Reached only by a value that is no enumerator; the switch has no default.
    return "?";
}

// Drops the closer that showTextInput returns, so a test that has to close a text input from
// outside calls the factory itself.
void open (Kind k, juce::Component& parent, Recorder& r)
{
    switch (k)
    {
        case Kind::confirm:
            Factory::showConfirm (&parent, "Delete Preset", "Delete it?", "Delete", "Cancel", r.codeOnly());
            break;
        case Kind::oneButton:
            // The empty cancel label asks for the one-button form. Escape still reports 0 there,
            // just as if a cancel button existed.
            Factory::showConfirm (&parent, "Preset not loaded", "We couldn't load this preset.", "OK", "", r.codeOnly());
            break;
        case Kind::threeChoice:
            Factory::showThreeChoice (&parent, "Unsaved", "Keep the changes?", "Save", "Don't Save", "Cancel", r.codeOnly());
            break;
        case Kind::textMultiLine:
            Factory::showTextInput (&parent, "Notes", "Describe the preset", "hello", false, r.withText());
            break;
        case Kind::textOneLine:
            Factory::showTextInput (&parent, "Rename", "New name", "hello", true, r.withText());
            break;
        case Kind::presetName:
            TobDialog::showPresetNameDialog (&parent, "Save Preset", "Enter a name for the new preset", "My Preset",
                                             r.withText());
            break;
    }
}

// Steps a table row can chain. The same key appears once for the host and once for the field
// because the field may use it up before the host sees it: Escape in the field leaves the dialog
// open, Escape on the host cancels it.
enum class Act
{
    confirmButton, middleButton, cancelButton,
    returnOnHost, ctrlReturnOnHost, escapeOnHost,
    returnInField, ctrlReturnInField, escapeInField,
    scrimClick, scrimClickAllowed, cardClick, retype
};

// The window the dialogs appear in; each case gets a fresh parent inside it.
struct FactoryFixture : ::testing::Test
{
    // Members are built in declaration order, so container must stay ahead of desktop, which takes
    // it by reference. The parent comes last and is therefore destroyed first, while the window is
    // still there.
    FactoryFixture() : desktop (container, 752, 480) {}

    // Assigning the new parent deletes the one before it together with its dialogs, so references
    // from an earlier call must not be used again.
    TestDialogParent& freshParent()
    {
        parent = std::make_unique<TestDialogParent>();
        container.addAndMakeVisible (*parent);
        // At the origin and with the full window size, parent coordinates equal container
        // coordinates, which lets click take points measured in the parent.
        parent->setBounds (0, 0, 752, 480);
        return *parent;
    }

    void click (juce::Point<float> p) { desktop.click (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }
    void clickOn (juce::Component& c) { click (centreIn (*parent, c)); }

    // The acts use the cast results without a null check, so a row may only pair an act with a
    // kind whose card has that control. Three-choice rows reach their confirm and cancel buttons
    // through the ConfirmContent cast, and preset-name rows reach their field through the
    // TextInputContent cast.
    void act (Act a, TobDialog::EmbeddedDialogHost& host)
    {
        auto* card = host.dialogContent;
        auto* confirm = dynamic_cast<TobDialog::ConfirmContent*> (card);
        auto* three = dynamic_cast<TobDialog::ThreeChoiceContent*> (card);
        auto* text = dynamic_cast<TobDialog::TextInputContent*> (card);

        switch (a)
        {
            case Act::confirmButton: clickOn (confirm != nullptr ? confirm->confirmButton : text->confirmButton); break;
            case Act::cancelButton: clickOn (confirm != nullptr ? confirm->cancelButton : text->cancelButton); break;
            case Act::middleButton: clickOn (three->middleButton); break;
            case Act::returnOnHost: sendKey (host, returnKey()); break;
            case Act::ctrlReturnOnHost: sendKey (host, returnKey (ctrl())); break;
            case Act::escapeOnHost: sendKey (host, escapeKey()); break;
            case Act::returnInField: sendKey (text->textEditor, returnKey()); break;
            case Act::ctrlReturnInField: sendKey (text->textEditor, returnKey (ctrl())); break;
            case Act::escapeInField: sendKey (text->textEditor, escapeKey()); break;
            // A point close to the window's top left corner, which has to lie outside the centred
            // part that the card covers.
            case Act::scrimClick: click ({ 6.0f, 6.0f }); break;
            case Act::scrimClickAllowed:
                // The property has to be set before the click, since it decides whether that click
                // cancels. Without it the same click leaves a confirm dialog open.
                host.getProperties().set ("closeOnScrimClick", true);
                click ({ 6.0f, 6.0f });
                break;
            case Act::cardClick:
                // Hits the card near its lower left corner, away from the buttons. For a card 200
                // high the point is (8, 190) in the card, then mapped into the parent.
                click (parent->getLocalPoint (card, juce::Point<int> (8, card->getHeight() - 10)).toFloat());
                break;
            case Act::retype:
                // With everything selected, the insertion replaces the initial text, so the result
                // is "Crunch" and not "helloCrunch".
                text->textEditor.selectAll();
                text->textEditor.insertTextAtCaret ("Crunch");
                break;
        }
    }

    juce::Component container;
    kit_test::DesktopHost desktop;
    std::unique_ptr<TestDialogParent> parent;
};

// Each row gives a kind, the acts to perform and the expected state after the last act. Rows with
// several acts show that the first result wins: middleButton, Escape, confirmButton on a
// three-choice dialog gives one call with code 2, because the later acts meet a host that is
// already closing.
TEST_F (FactoryFixture, EveryWayOfClosingDeliversAtMostOneResult)
{
    struct Case
    {
        Kind kind;
        std::vector<Act> acts;
        int calls;
        int code;
        bool closing;            // the dialog has begun to fade out
        const char* text = "";   // text handed over (text dialogs)
    };
    using A = Act;
    // A row with 0 calls keeps code -1, whether the dialog stays open or closes silently.
    // Cancelling a generic text input is silent, while cancelling a preset name reports 0 along
    // with the current text.
    const Case cases[] = {
        { Kind::confirm, { A::confirmButton }, 1, 1, true },
        { Kind::confirm, { A::cancelButton }, 1, 0, true },
        { Kind::confirm, { A::returnOnHost }, 1, 1, true },
        { Kind::confirm, { A::ctrlReturnOnHost }, 1, 1, true },
        { Kind::confirm, { A::escapeOnHost }, 1, 0, true },
        { Kind::confirm, { A::scrimClick }, 0, -1, false },
        { Kind::confirm, { A::scrimClickAllowed }, 1, 0, true },
        { Kind::confirm, { A::cardClick }, 0, -1, false },
        { Kind::confirm, { A::confirmButton, A::escapeOnHost }, 1, 1, true }, // Escape during the fade-out
        { Kind::confirm, { A::confirmButton, A::cancelButton, A::scrimClickAllowed }, 1, 1, true },
        { Kind::confirm, { A::escapeOnHost, A::returnOnHost }, 1, 0, true },

        { Kind::oneButton, { A::confirmButton }, 1, 1, true },
        { Kind::oneButton, { A::returnOnHost }, 1, 1, true },
        { Kind::oneButton, { A::escapeOnHost }, 1, 0, true },
        { Kind::oneButton, { A::cardClick }, 0, -1, false },

        { Kind::threeChoice, { A::confirmButton }, 1, 1, true },
        { Kind::threeChoice, { A::middleButton }, 1, 2, true },
        { Kind::threeChoice, { A::cancelButton }, 1, 0, true },
        { Kind::threeChoice, { A::returnOnHost }, 1, 1, true },
        { Kind::threeChoice, { A::escapeOnHost }, 1, 0, true },
        { Kind::threeChoice, { A::scrimClick }, 0, -1, false },
        { Kind::threeChoice, { A::middleButton, A::escapeOnHost, A::confirmButton }, 1, 2, true },

        // Generic text input, multi-line: submitting hands the text over and
        // leaves the dialog open and busy; only cancelling closes it.
        { Kind::textMultiLine, { A::confirmButton }, 1, 1, false, "hello" },
        { Kind::textMultiLine, { A::retype, A::confirmButton }, 1, 1, false, "Crunch" },
        { Kind::textMultiLine, { A::cancelButton }, 0, -1, true },
        { Kind::textMultiLine, { A::returnInField }, 0, -1, false },
        { Kind::textMultiLine, { A::returnOnHost }, 0, -1, false },
        { Kind::textMultiLine, { A::ctrlReturnInField }, 1, 1, false, "hello" },
        { Kind::textMultiLine, { A::ctrlReturnOnHost }, 1, 1, false, "hello" },
        { Kind::textMultiLine, { A::escapeInField }, 0, -1, false },
        { Kind::textMultiLine, { A::escapeOnHost }, 0, -1, true },
        { Kind::textMultiLine, { A::scrimClick }, 0, -1, true },
        { Kind::textMultiLine, { A::cardClick }, 0, -1, false },
        { Kind::textMultiLine, { A::confirmButton, A::ctrlReturnOnHost, A::confirmButton }, 1, 1, false, "hello" },
        { Kind::textMultiLine, { A::confirmButton, A::escapeOnHost }, 1, 1, true, "hello" },

        { Kind::textOneLine, { A::returnInField }, 1, 1, false, "hello" },
        { Kind::textOneLine, { A::returnOnHost }, 1, 1, false, "hello" },
        { Kind::textOneLine, { A::confirmButton, A::returnInField }, 1, 1, false, "hello" },
        { Kind::textOneLine, { A::scrimClick }, 0, -1, false },
        { Kind::textOneLine, { A::escapeOnHost }, 0, -1, true },

        { Kind::presetName, { A::confirmButton }, 1, 1, true, "My Preset" },
        { Kind::presetName, { A::cancelButton }, 1, 0, true, "My Preset" },
        { Kind::presetName, { A::retype, A::cancelButton }, 1, 0, true, "Crunch" },
        { Kind::presetName, { A::retype, A::returnInField }, 1, 1, true, "Crunch" },
        { Kind::presetName, { A::ctrlReturnInField }, 1, 1, true, "My Preset" },
        { Kind::presetName, { A::returnOnHost }, 1, 1, true, "My Preset" },
        { Kind::presetName, { A::escapeInField }, 0, -1, false },
        { Kind::presetName, { A::escapeOnHost }, 1, 0, true, "My Preset" },
        { Kind::presetName, { A::scrimClick }, 0, -1, false },
        { Kind::presetName, { A::scrimClickAllowed }, 1, 0, true, "My Preset" },
        { Kind::presetName, { A::cardClick }, 0, -1, false },
        { Kind::presetName, { A::confirmButton, A::escapeOnHost, A::returnInField }, 1, 1, true, "My Preset" },
    };

    for (const auto& c : cases)
    {
        // The index comes from pointer subtraction, so c must remain a reference into the array; a
        // copy would have an unrelated address.
        SCOPED_TRACE (juce::String (name (c.kind)) + " case " + juce::String ((int) (&c - cases)));
        auto& p = freshParent();
        Recorder r;
        open (c.kind, p, r);
        ASSERT_EQ (p.layers.getModalCount(), 1);
        // The host is deleted once its fade-out ends, and the SafeHost then turns null, which the
        // checks further down rely on.
        const SafeHost host (p.top());
        finishFade (*host); // fully shown, as a user would meet it

        // The host is looked up again for each act, so the remaining acts are skipped if one of
        // them removes it.
        for (auto a : c.acts)
            if (auto* h = host.getComponent())
                act (a, *h);

        EXPECT_EQ (r.calls, c.calls);
        EXPECT_EQ (r.code, c.code);
        EXPECT_EQ (r.text, juce::String (c.text));
        // Closing only starts the fade, so the host must still exist here. ASSERT stops the test
        // before the dereferences below if it does not.
        ASSERT_NE (host.getComponent(), nullptr);
        EXPECT_EQ (host->isClosing(), c.closing);

        auto* text = dynamic_cast<TobDialog::TextInputContent*> (host->dialogContent);
        // Busy means a text dialog that has handed over its text and is still open. Preset-name
        // dialogs never count, as they close with their result.
        const bool busy = text != nullptr && c.calls == 1 && ! c.closing;
        if (busy)
        {
            EXPECT_EQ (text->confirmButton.getButtonText(), Factory::textInputBusyText());
            // The buttons are joined with "or", so a single one left enabled fails the check.
            EXPECT_FALSE (text->confirmButton.isEnabled() || text->cancelButton.isEnabled() || text->pasteButton.isEnabled());
            EXPECT_TRUE (text->textEditor.isReadOnly());
        }

        if (c.closing)
        {
            // Ends the fade-out by hand; the host must then be gone from the modal stack and from
            // the parent's children alike.
            finishAllFades (p);
            EXPECT_EQ (host.getComponent(), nullptr);
            EXPECT_EQ (p.layers.getModalCount(), 0);
            EXPECT_EQ (p.layers.getTopModalLayer(), nullptr);
            EXPECT_EQ (p.getNumChildComponents(), 0);
        }

        // Rows that leave the dialog open reach the parent's destruction with it still showing.
        // Tearing it down must not count as a cancel, so the number of calls may not change.
        const int callsBefore = r.calls;
        parent.reset();
        EXPECT_EQ (r.calls, callsBefore);
    }
}

// Sends keys through the window's peer instead of sendKey, so the real keyboard focus decides who
// gets them. With two dialogs stacked, only the upper one may react until it is gone.
TEST_F (FactoryFixture, KeysThroughTheWindowReachTheFocusedDialog)
{
    auto press = [this] (const juce::KeyPress& k) { return desktop.window.getPeer()->handleKeyPress (k); };

    auto& p = freshParent();
    Recorder confirm, name;
    open (Kind::confirm, p, confirm);
    const SafeHost confirmHost (p.top());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), confirmHost.getComponent());

    open (Kind::presetName, p, name);
    auto* card = dynamic_cast<TobDialog::PresetNameContent*> (p.top()->dialogContent);
    // The name field gets its focus from a posted step, so the message loop has to run before the
    // focus is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &card->textEditor);

    EXPECT_TRUE (press (escapeKey())); // the field keeps Escape
    EXPECT_EQ (name.calls, 0);
    EXPECT_TRUE (press (returnKey()));
    EXPECT_EQ (name.calls, 1);
    EXPECT_EQ (name.code, 1);
    EXPECT_EQ (name.text, "My Preset");
    EXPECT_EQ (confirm.calls, 0);

    // Ends the name dialog's fade-out, which deletes its host, and also the fade-in of the confirm
    // dialog below it.
    finishAllFades (p);
    confirmHost->grabKeyboardFocus(); // what the editor's restacking does for the top layer
    EXPECT_TRUE (press (escapeKey()));
    EXPECT_EQ (confirm.calls, 1);
    EXPECT_EQ (confirm.code, 0);
}

// Plain Return goes to the field, which adds a line break and uses up the key, so the dialog does
// not submit. Ctrl+Return in the same field does submit, and "hello" has become "hello\nworld".
TEST_F (FactoryFixture, AMultiLineFieldTakesReturnAsANewLine)
{
    auto& p = freshParent();
    Recorder r;
    open (Kind::textMultiLine, p, r);
    auto* card = dynamic_cast<TobDialog::TextInputContent*> (p.top()->dialogContent);
    card->textEditor.moveCaretToEnd();
    sendKey (card->textEditor, returnKey());
    card->textEditor.insertTextAtCaret ("world");
    sendKey (card->textEditor, returnKey (ctrl()));
    EXPECT_EQ (r.calls, 1);
    EXPECT_EQ (r.text, "hello\nworld");
}

// Covers a null parent, a component that is no DialogParent, and one that is a DialogParent but
// hands out another component's stack. For each, no content may be created, no layer added and no
// callback run.
TEST_F (FactoryFixture, NothingIsShownForAParentThatIsNotADialogParent)
{
    // Passes a cast to DialogParent, yet its stack belongs to the member other. A check of the
    // type alone would put the dialog into a component that was never asked to show it.
    struct ForeignStackParent : juce::Component, TobDialog::DialogParent
    {
        TobDialog::ModalLayerStack& getModalLayerStack() noexcept override { return other.layers; }
        bool isBeingDestroyed() const noexcept override { return false; }
        void restackOverlays() override {}
        void refreshBypassOverlay() override {}
        TestDialogParent other;
    };

    juce::Component plain;
    ForeignStackParent foreign;
    // The casts give the list one element type, which its deduction needs.
    for (juce::Component* p : { (juce::Component*) nullptr, &plain, (juce::Component*) &foreign })
    {
        int created = 0;
        Recorder r;
        // The content comes from a callable, so created shows whether the parent was checked
        // before anything was built.
        Factory::showOwnedContent<TobDialog::ConfirmContent> (
            p, [&] { ++created; return new TobDialog::ConfirmContent ("T", "M", "OK", ""); }, nullptr,
            [&] (TobDialog::ConfirmContent*, int c) { ++r.calls; r.code = c; });
        Factory::showConfirm (p, "T", "M", "OK", "Cancel", r.codeOnly());
        Factory::showThreeChoice (p, "T", "M", "A", "B", "C", r.codeOnly());
        const auto closer = Factory::showTextInput (p, "T", "M", "x", false, r.withText());
        TobDialog::showPresetNameDialog (p, "T", "M", "x", r.withText());

        EXPECT_EQ (created, 0);
        EXPECT_FALSE (closer.isOpen());
        // Closing a closer that never had a dialog must do nothing.
        closer.close();
        EXPECT_EQ (r.calls, 0);
    }
    EXPECT_EQ (plain.getNumChildComponents(), 0);
    EXPECT_EQ (foreign.other.layers.getModalCount(), 0);
}

// Only one dialog holds the scrim at a time. It moves up when a second dialog opens and comes back
// as soon as that one starts to close, not when its fade ends, so the background does not brighten
// in between.
TEST_F (FactoryFixture, ASecondDialogKeepsTheScrimAndClosingItHandsItDown)
{
    auto& p = freshParent();
    Recorder first, second;
    open (Kind::confirm, p, first);
    const SafeHost lower (p.top());
    finishFade (*lower);

    open (Kind::presetName, p, second);
    const SafeHost upper (p.top());
    ASSERT_NE (lower.getComponent(), upper.getComponent());
    EXPECT_EQ (p.layers.getModalCount(), 2);
    EXPECT_EQ (p.layers.getTopModalLayer(), upper.getComponent());
    EXPECT_FALSE (lower->holdsScrim());
    // The upper dialog has not faded in yet, but it takes over the full level of 1.0 that the
    // lower one had reached.
    EXPECT_EQ (upper->getScrimLevel(), 1.0f);
    EXPECT_EQ (lower->getContent()->getAlpha(), 1.0f); // still shown under the scrim

    sendKey (*upper, escapeKey());
    EXPECT_EQ (second.calls, 1);
    // The upper host is still in the stack here; only its closing has begun.
    EXPECT_TRUE (lower->holdsScrim());
    EXPECT_EQ (lower->getScrimLevel(), 1.0f);

    finishFade (*upper);
    EXPECT_EQ (upper.getComponent(), nullptr);
    EXPECT_EQ (p.layers.getModalCount(), 1);
    EXPECT_EQ (p.layers.getTopModalLayer(), lower.getComponent());

    // The lower one still works.
    sendKey (*lower, returnKey());
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (first.code, 1);
    finishFade (*lower);
    EXPECT_EQ (p.layers.getModalCount(), 0);
}

// The callback runs while the first dialog is closing but still in the stack, so opening another
// one from it makes two layers. The new one must take the scrim and survive the removal of the
// first.
TEST_F (FactoryFixture, ADialogOpenedFromACallbackTakesOver)
{
    auto& p = freshParent();
    Recorder error;
    int firstCalls = 0;
    Factory::showConfirm (&p, "Save Preset", "Save?", "Save", "Cancel", [&] (int) {
        ++firstCalls;
        Factory::showConfirm (&p, "Preset not saved", "We couldn't save your preset. Please try again.", "OK", "",
                              error.codeOnly());
    });
    const SafeHost first (p.top());
    finishFade (*first);

    clickOn (dynamic_cast<TobDialog::ConfirmContent*> (first->dialogContent)->confirmButton);
    EXPECT_EQ (firstCalls, 1);
    ASSERT_EQ (p.layers.getModalCount(), 2);
    const SafeHost second (p.top());
    EXPECT_NE (second.getComponent(), first.getComponent());
    EXPECT_TRUE (second->holdsScrim());
    EXPECT_FALSE (first->holdsScrim());
    EXPECT_EQ (second->getScrimLevel(), 1.0f); // the level the closing one had

    // Finishes both fades, first out and second in, so only the second host is left.
    finishAllFades (p);
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (p.layers.getModalCount(), 1);
    EXPECT_EQ (p.layers.getTopModalLayer(), second.getComponent());
    EXPECT_EQ (second->getScrimLevel(), 1.0f);

    sendKey (*second, returnKey());
    EXPECT_EQ (error.calls, 1);
    finishAllFades (p);
    EXPECT_EQ (p.layers.getModalCount(), 0);
    EXPECT_EQ (firstCalls, 1);
}

// Destroys the parent at 100 ms into a 250 ms fade, once fading in and once fading out, when
// timers and posted steps can still be pending.
TEST_F (FactoryFixture, DestroyingTheParentMidFadeCallsNoCallback)
{
    for (auto k : { Kind::confirm, Kind::threeChoice, Kind::textMultiLine, Kind::presetName })
    {
        SCOPED_TRACE (name (k));
        Recorder r;

        // While fading in.
        open (k, freshParent(), r);
        parent->top()->advanceFade (parent->top()->getFadeStartMs() + 100.0);
        parent.reset();

        // While fading out after a result, with a second dialog fading in over it.
        auto& p = freshParent();
        open (k, p, r);
        const SafeHost host (p.top());
        finishFade (*host);
        sendKey (*host, escapeKey());
        // Taken after Escape because the number depends on the kind: 1 for confirm, three-choice
        // and preset name, 0 for the generic text input, which cancels silently.
        const int calls = r.calls;
        // Shares the Recorder with the first dialog, so a late call from either one would show up
        // in the count.
        open (Kind::confirm, p, r);
        host->advanceFade (host->getFadeStartMs() + 100.0);
        parent.reset();
        EXPECT_EQ (host.getComponent(), nullptr);

        // Timers and posted steps (the preset-name focus step) find nothing to do.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
        EXPECT_EQ (r.calls, calls);
    }
}

// The one test that leaves a fade to the running timers. Return arrives before the fade-in has
// been stepped, so closing must also work from a dialog that is not fully shown.
TEST_F (FactoryFixture, RealTimersFinishTheFadeAndRemoveTheHost)
{
    auto& p = freshParent();
    Recorder r;
    open (Kind::confirm, p, r);
    const SafeHost host (p.top());
    sendKey (*host, returnKey());

    // The limit is far above the 250 ms fade; it only keeps a host that is never removed from
    // hanging the test.
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (host.getComponent() != nullptr && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (host.getComponent(), nullptr);
    EXPECT_EQ (p.layers.getModalCount(), 0);
    EXPECT_EQ (r.calls, 1);
    EXPECT_EQ (p.bypassRefreshes, 2); // once when pushed, once when removed
}

TEST_F (FactoryFixture, PresetNameStartsSelectedSoTypingReplacesIt)
{
    auto& p = freshParent();
    Recorder r;
    open (Kind::presetName, p, r);
    auto* card = dynamic_cast<TobDialog::PresetNameContent*> (p.top()->dialogContent);
    // "My Preset" has 9 characters, so the range from 0 to 9 covers all of it. It must hold at
    // once and again after the posted step, or typing would add to the name.
    EXPECT_EQ (card->textEditor.getHighlightedRegion(), juce::Range<int> (0, 9));

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the posted second selection
    EXPECT_EQ (card->textEditor.getHighlightedRegion(), juce::Range<int> (0, 9));

    card->textEditor.insertTextAtCaret ("Crunch");
    sendKey (card->textEditor, returnKey());
    EXPECT_EQ (r.calls, 1);
    EXPECT_EQ (r.text, "Crunch");
}

// A submitted text input stays open until its owner uses the closer. The closer reports closed as
// soon as the fade-out starts, before the host is deleted, and closing it delivers no result.
TEST_F (FactoryFixture, TextInputOwnerClosesItAfterASubmit)
{
    auto& p = freshParent();
    Recorder r;
    const auto closer = Factory::showTextInput (&p, "Notes", "Describe", "hello", false, r.withText());
    const SafeHost host (p.top());
    EXPECT_TRUE (closer.isOpen());
    EXPECT_TRUE ((bool) host->getProperties()["closeOnScrimClick"]);

    clickOn (dynamic_cast<TobDialog::TextInputContent*> (host->dialogContent)->confirmButton);
    EXPECT_EQ (r.calls, 1);
    EXPECT_TRUE (closer.isOpen()); // busy, waiting for its owner

    closer.close();
    EXPECT_FALSE (closer.isOpen());
    EXPECT_TRUE (host->isClosing());
    finishAllFades (p);
    EXPECT_EQ (host.getComponent(), nullptr);
    closer.close(); // gone: nothing
    EXPECT_EQ (r.calls, 1);
    EXPECT_EQ (p.layers.getModalCount(), 0);
}

// The last argument makes the dialog close itself on submit. The callback still gets the text, but
// there is no busy phase for the owner to end.
TEST_F (FactoryFixture, TextInputCanCloseItselfOnSubmit)
{
    auto& p = freshParent();
    Recorder r;
    const auto closer = Factory::showTextInput (&p, "Rename", "Name", "hello", true, r.withText(), true);
    const SafeHost host (p.top());
    sendKey (dynamic_cast<TobDialog::TextInputContent*> (host->dialogContent)->textEditor, returnKey());
    EXPECT_EQ (r.calls, 1);
    EXPECT_EQ (r.text, "hello");
    EXPECT_TRUE (host->isClosing());
    EXPECT_FALSE (closer.isOpen());
    finishAllFades (p);
    EXPECT_EQ (p.layers.getModalCount(), 0);
}

// Pasting replaces "hello", turns the Windows line break into a single newline and drops the
// escape character, while the printable "[0m" behind it stays. This test overwrites the system
// clipboard.
TEST_F (FactoryFixture, PasteTakesTheClipboardCleanedAndBounded)
{
    auto& p = freshParent();
    Recorder r;
    Factory::showTextInput (&p, "Notes", "Describe", "hello", false, r.withText());
    auto* card = dynamic_cast<TobDialog::TextInputContent*> (p.top()->dialogContent);

    // After cleaning, 11 characters remain ahead of the 10000 x's, 10011 in all, so the text is
    // long enough to be cut at maxMultiLineChars.
    juce::SystemClipboard::copyTextToClipboard (juce::String ("Warm\r\nbus\x1b[0m") + juce::String::repeatedString ("x", 10000));
    clickOn (card->pasteButton);
    const auto pasted = card->textEditor.getText();
    EXPECT_TRUE (pasted.startsWith ("Warm\nbus[0m"));
    EXPECT_EQ (pasted.length(), TobDialog::Layout::maxMultiLineChars);
    EXPECT_EQ (card->textEditor.getCaretPosition(), pasted.length());

    // Two control characters and nothing else: cleaning leaves an empty result, which must not
    // wipe the field.
    juce::SystemClipboard::copyTextToClipboard ("\x01\x02");
    clickOn (card->pasteButton);
    EXPECT_EQ (card->textEditor.getText(), pasted); // nothing usable: unchanged
    EXPECT_EQ (r.calls, 0);
}
} // namespace
