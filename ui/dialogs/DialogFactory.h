#pragma once

#include "ui/dialogs/DialogCloser.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/TobModalContent.h"

#include <functional>
#include <memory>
#include <type_traits>

// The only way the editor opens dialogs. Each function builds a card, puts it
// in a dialog host over the parent, fades it in and wires its buttons, keys
// and scrim clicks to one close function: the first close wins, the card
// fades out and is deleted, and the result reaches the callback at most once,
// synchronously inside the handler that closed the dialog, never after the
// parent or the dialog has gone. The parent must implement DialogParent (the
// plug-in editor does); for any other parent, or none, nothing is shown and
// no callback is ever called. Message thread only; nothing blocks.
//
// Results: 1 confirm (confirm button, first choice, Return), 0 cancel (cancel
// button, third choice, Escape, a click on the scrim where allowed), 2 the
// middle button of the three-choice dialog.
namespace TobDialog
{
class DialogParent;

namespace Factory
{
namespace detail
{
struct OpenedDialog
{
    EmbeddedDialogHost* host = nullptr;
    std::function<void (int)> close;
};

// The parent as a DialogParent whose layer stack covers that very component, else null.
DialogParent* asDialogParent (juce::Component* parent);

// Hosts the content over the parent, pushes it, takes the scrim over and starts the
// fade-in. deliverResult (may be empty) receives the code of the first close.
OpenedDialog open (DialogParent& parent, std::unique_ptr<TobModalContent> content,
                   std::function<void (int)> deliverResult);
} // namespace detail

// The common machinery: creator makes the card (not called when the parent is
// not a dialog parent); setup gets the card, its host and the close function to
// wire buttons; resultAdapter gets the still-living card and the code.
template <typename Content>
void showOwnedContent (juce::Component* parent, std::function<Content*()> creator,
                       std::function<void (Content*, juce::Component*, std::function<void (int)>)> setup,
                       std::function<void (Content*, int)> resultAdapter)
{
    static_assert (std::is_base_of_v<TobModalContent, Content>, "dialog cards derive from TobModalContent");

    auto* owner = detail::asDialogParent (parent);
    if (owner == nullptr || creator == nullptr)
        return;

    std::unique_ptr<Content> content (creator());
    if (content == nullptr)
        return;

    auto* card = content.get();
    std::function<void (int)> deliver;
    if (resultAdapter)
        deliver = [safeCard = juce::Component::SafePointer<Content> (card),
                   adapter = std::move (resultAdapter)] (int code) {
            if (auto* c = safeCard.getComponent())
                adapter (c, code);
        };

    auto opened = detail::open (*owner, std::move (content), std::move (deliver));
    if (opened.host != nullptr && setup)
        setup (card, opened.host, opened.close);
}

// One or two buttons (an empty cancel text leaves one; an empty confirm text
// shows "OK"); texts shown upper-cased. callback may be empty.
void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText, std::function<void (int)> callback);

// Three buttons, left to right: first (1), second (2, text as given), third (0).
void showThreeChoice (juce::Component* parent, const juce::String& title, const juce::String& message,
                      const juce::String& firstChoice, const juce::String& secondChoice,
                      const juce::String& thirdChoice, std::function<void (int)> callback);

// A text field with PASTE (multi-line form), OK and CANCEL. Submitting (OK,
// Ctrl/Command + Return, or Return when returnSubmits) hands (1, text) to the
// callback once. Unless closeOnSubmit, the dialog then stays open, busy (OK
// shows "WORKING...", buttons disabled, field read-only), until its owner
// closes it through the returned closer. Cancel, Escape and a scrim click
// (multi-line form only) close it without a callback. PASTE puts the
// clipboard's text, cleaned (sanitisePastedText), in place of the field's.
DialogCloser showTextInput (juce::Component* parent, const juce::String& title, const juce::String& message,
                            const juce::String& initialText, bool returnSubmits,
                            std::function<void (int, const juce::String&)> callback, bool closeOnSubmit = false);

// The busy text of a submitted text-input dialog's confirm button.
const juce::String& textInputBusyText();
} // namespace Factory

// The preset-name dialog: SAVE and Return give 1, CANCEL and Escape (while the
// field does not hold the focus) 0; the callback receives the code and the
// field's text for both. The name is selected when the dialog opens.
void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& initialName, std::function<void (int, const juce::String&)> callback);
} // namespace TobDialog
