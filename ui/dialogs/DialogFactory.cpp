/*
 * Builds the dialog cards, hosts them over the parent and connects their input to results. Each
 * show function gives showOwnedContent a creator and a setup step; open() then hosts the card,
 * pushes it on the parent's layer stack and starts the fade, and only after that does setup wire
 * the buttons. The copies of a dialog's close function share one CloseState, so a click, a key and
 * a DialogCloser cannot close it twice. The generic text input is the exception in how it reports:
 * TextSubmit calls the owner directly, and closing delivers nothing.
 */
#include "ui/dialogs/DialogFactory.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/DialogParent.h"
#include "ui/dialogs/ModalLayerStack.h"
#include "ui/dialogs/PastedText.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/TextInputContent.h"
#include "ui/dialogs/ThreeChoiceContent.h"

#include <atomic>

namespace TobDialog
{
namespace
{
std::function<void()> clickWith (const std::function<void (int)>& close, int code)
{
    return [close, code] { close (code); };
}

// Hands the text of a generic text-input dialog to its owner, once.
struct TextSubmit
{
    juce::WeakReference<ModalLayerStack> stack;
    juce::Component::SafePointer<TextInputContent> content;
    std::function<void (int, const juce::String&)> callback;
    std::function<void (int)> close;
    bool closeOnSubmit = false;

    void operator()() const
    {
        const auto self = *this; // the call may delete the object holding this
        auto* st = self.stack.get();
        auto* c = self.content.getComponent();
        // Any of these can be true when a copy of this object outlives the dialog; the owner is
        // then not called.
        if (st == nullptr || c == nullptr || st->getOwner().isBeingDestroyed())
            return;

        // Disabled: already submitted, or the dialog is closing.
        if (! c->confirmButton.isEnabled())
            return;

        // Read before closing or calling back, since the card may be gone after either.
        const auto text = c->textEditor.getText();

        if (self.closeOnSubmit)
        {
            // This 1 reaches nobody, because showTextInput passes no result adapter; the owner
            // gets its 1 together with the text from the callback below.
            self.close (1);
        }
        else
        {
            // Disabling the confirm button is also what stops a second submit, through the
            // isEnabled check above. Escape is not blocked: if it reaches the host, it still
            // closes the busy dialog.
            c->confirmButton.setLabelText (Factory::textInputBusyText());
            c->confirmButton.setEnabled (false);
            c->pasteButton.setEnabled (false);
            c->cancelButton.setEnabled (false);
            c->textEditor.setReadOnly (true);
        }

        // Kept last because the callback may close the dialog; c must not be used after it.
        if (self.callback)
            self.callback (1, text);
    }
};

void pasteFromClipboard (TextInputContent& c)
{
    auto& field = c.textEditor;
    const auto text = sanitisePastedText (juce::SystemClipboard::getTextFromClipboard(), field.getMaxTextLength(),
                                          field.isMultiLine());
    // A clipboard with no usable text leaves what was typed in place.
    if (text.isEmpty())
        return;

    field.setText (text, false);
    field.moveCaretToEnd();
    field.grabKeyboardFocus();
}

void focusAndSelectAll (juce::TextEditor& field)
{
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    field.selectAll();
}
} // namespace

namespace Factory
{
namespace detail
{
namespace
{
// Shared by every copy of one dialog's close function.
struct CloseState
{
    // Set by the first close and never reset.
    std::atomic<bool> closed { false };
    // Weak, like the host below, because a close function kept by a DialogCloser can outlive both.
    juce::WeakReference<ModalLayerStack> stack;
    juce::Component::SafePointer<EmbeddedDialogHost> host;
    std::function<void (int)> deliver;
};

std::function<void (int)> makeCloseFunction (std::shared_ptr<CloseState> state)
{
    // Copying the returned function copies only the shared pointer, so all copies see the same
    // closed flag.
    return [state] (int code) {
        // A local owner: the call may delete the object holding this function.
        const auto s = state;
        // The exchange sets the flag and returns its old value in one step. As it comes before the
        // work below, a close called again from inside beginClose or the result callback returns
        // here.
        if (s->closed.exchange (true))
            return;

        auto* stack = s->stack.get();
        auto* host = s->host.getComponent();
        if (stack == nullptr || host == nullptr || stack->getOwner().isBeingDestroyed())
            return;

        // The removal runs later, when the host has finished closing. The parent or the host may
        // have gone by then, so both are looked up again through weak references.
        host->beginClose ([stackRef = s->stack, hostRef = s->host] {
            if (auto* st = stackRef.get())
                if (auto* h = hostRef.getComponent())
                    st->removeModalLayer (h);
        });
        // Keys typed during the fade are for what is under the dialog.
        stack->handKeyboardOnFrom (*host);

        // Delivered within the closing call, without waiting for the fade, so a result adapter can
        // still read the card's fields.
        if (auto deliver = s->deliver)
            deliver (code);
    };
}
} // namespace

DialogParent* asDialogParent (juce::Component* parent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* owner = dynamic_cast<DialogParent*> (parent);
    // A null parent also ends here, since dynamic_cast passes null through. A DialogParent whose
    // stack lies over some other component is refused too, as the dialog would not cover the
    // component that was asked for.
    if (owner == nullptr || &owner->getModalLayerStack().getParentComponent() != parent)
        return nullptr;
    return owner;
}

OpenedDialog open (DialogParent& owner, std::unique_ptr<TobModalContent> content, std::function<void (int)> deliverResult)
{
    auto& stack = owner.getModalLayerStack();
    auto host = std::make_unique<EmbeddedDialogHost> (content.release(), nullptr);

    auto state = std::make_shared<CloseState>();
    state->stack = &stack;
    state->host = host.get();
    state->deliver = std::move (deliverResult);
    auto close = makeCloseFunction (state);
    // The host owns this function and with it the state, but the state points back only weakly, so
    // the two do not keep each other alive.
    host->onResult = close;

    // Taken before the push, after which the unique_ptr may no longer hold the host. If the host
    // has not survived the push, the empty result makes showOwnedContent skip setup.
    const juce::Component::SafePointer<EmbeddedDialogHost> safeHost (host.get());
    stack.pushModalLayer (host);

    auto* pushed = safeHost.getComponent();
    if (pushed == nullptr)
        return {};

    pushed->beginOpen();
    return { pushed, std::move (close) };
}
} // namespace detail

const juce::String& textInputBusyText()
{
    static const juce::String text ("WORKING...");
    return text;
}

void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText, std::function<void (int)> callback)
{
    // Stays empty without a callback; the dialog then still closes normally and just reports to
    // nobody.
    std::function<void (ConfirmContent*, int)> adapter;
    if (callback)
        adapter = [callback] (ConfirmContent*, int code) { callback (code); };

    showOwnedContent<ConfirmContent> (
        parent, [&] { return new ConfirmContent (title, message, confirmText, cancelText); },
        [] (ConfirmContent* c, juce::Component* host, std::function<void (int)> close) {
            c->confirmButton.onClick = clickWith (close, 1);
            c->cancelButton.onClick = clickWith (close, 0);
            host->setLookAndFeel (&c->dialogLookAndFeel);
        },
        std::move (adapter));
}

void showThreeChoice (juce::Component* parent, const juce::String& title, const juce::String& message,
                      const juce::String& firstChoice, const juce::String& secondChoice,
                      const juce::String& thirdChoice, std::function<void (int)> callback)
{
    std::function<void (ThreeChoiceContent*, int)> adapter;
    if (callback)
        adapter = [callback] (ThreeChoiceContent*, int code) { callback (code); };

    showOwnedContent<ThreeChoiceContent> (
        parent, [&] { return new ThreeChoiceContent (title, message, firstChoice, secondChoice, thirdChoice); },
        [] (ThreeChoiceContent* c, juce::Component* host, std::function<void (int)> close) {
            c->confirmButton.onClick = clickWith (close, 1);
            c->middleButton.onClick = clickWith (close, 2);
            c->cancelButton.onClick = clickWith (close, 0);
            host->setLookAndFeel (&c->dialogLookAndFeel);
        },
        std::move (adapter));
}

DialogCloser showTextInput (juce::Component* parent, const juce::String& title, const juce::String& message,
                            const juce::String& initialText, bool returnSubmits,
                            std::function<void (int, const juce::String&)> callback, bool closeOnSubmit)
{
    DialogCloser closer;
    // Used unchecked in the setup lambda, which is sound because showOwnedContent makes this same
    // check and runs setup only when it succeeds. Setup also runs before this function returns, so
    // its captures by reference stay valid.
    auto* owner = detail::asDialogParent (parent);

    showOwnedContent<TextInputContent> (
        parent, [&] { return new TextInputContent (title, message, initialText, returnSubmits); },
        [&] (TextInputContent* c, juce::Component* host, std::function<void (int)> close) {
            TextSubmit submit;
            submit.stack = &owner->getModalLayerStack();
            submit.content = c;
            submit.callback = callback;
            submit.close = close;
            submit.closeOnSubmit = closeOnSubmit;

            c->confirmButton.onClick = submit;
            c->cancelButton.onClick = clickWith (close, 0);
            c->pasteButton.onClick = [safe = juce::Component::SafePointer<TextInputContent> (c)] {
                if (auto* content = safe.getComponent())
                    pasteFromClipboard (*content);
            };
            host->setLookAndFeel (&c->dialogLookAndFeel);

            // A confirming Return or Ctrl+Return that reaches the host submits like
            // the confirm button: closing here would throw the typed text away.
            if (auto* h = dynamic_cast<EmbeddedDialogHost*> (host))
                h->onResult = [submit, close] (int code) {
                    // Replaces the plain close function that open() put here. Return on a busy
                    // dialog does nothing, as submit finds the confirm button disabled.
                    if (code == 1)
                        submit();
                    else
                        close (code);
                };

            // Read by the host's mouseDown; where Return submits, the property stays unset and
            // scrim clicks are ignored.
            if (! returnSubmits)
                host->getProperties().set ("closeOnScrimClick", true);

            c->textEditor.setReadOnly (false);
            c->textEditor.setPopupMenuEnabled (true);
            c->textEditor.grabKeyboardFocus();

            if (returnSubmits)
                c->onSubmit = submit;

            // Takes the bare close function and not submit, so the owner's later close cannot hand
            // over the text again.
            closer = DialogCloser (close, host);
        },
        nullptr);

    return closer;
}
} // namespace Factory

void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& initialName, std::function<void (int, const juce::String&)> callback)
{
    std::function<void (PresetNameContent*, int)> adapter;
    // The text is read at the moment of closing, so it is what the field holds then and not the
    // initial name.
    if (callback)
        adapter = [callback] (PresetNameContent* c, int code) { callback (code, c->textEditor.getText()); };

    Factory::showOwnedContent<PresetNameContent> (
        parent, [&] { return new PresetNameContent (title, message, initialName); },
        [] (PresetNameContent* c, juce::Component* host, std::function<void (int)> close) {
            c->confirmButton.onClick = clickWith (close, 1);
            c->cancelButton.onClick = clickWith (close, 0);
            host->setLookAndFeel (&c->dialogLookAndFeel);

            auto& field = c->textEditor;
            field.setReadOnly (false);
            field.setPopupMenuEnabled (true);
            focusAndSelectAll (field);

            // Once more after the host has settled (focus may move while it opens).
            juce::MessageManager::callAsync ([safeField = juce::Component::SafePointer<juce::TextEditor> (&field)] {
                // The dialog may already be deleted when this message is handled.
                if (auto* f = safeField.getComponent())
                    focusAndSelectAll (*f);
            });

            // Return in the field shares the SAVE button's close function, so pressing it again
            // during the fade has no effect.
            c->onSubmit = [close] { close (1); };
        },
        std::move (adapter));
}
} // namespace TobDialog
