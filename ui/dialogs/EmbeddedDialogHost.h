#pragma once

#include "ui/dialogs/ModalTransitionHost.h"

#include <functional>

namespace TobDialog
{
class TobModalContent;

// The host of one in-editor dialog: a ModalTransitionHost that centres its
// card, turns Return into 1 and Escape into 0, and a click on the scrim into 0
// when its "closeOnScrimClick" property is set. Results go to onResult, which
// the factory fills with the dialog's close function.
class EmbeddedDialogHost : public Tobrek::ui::ModalTransitionHost
{
public:
    EmbeddedDialogHost (TobModalContent* content, std::function<void (int)> resultCallback);
    ~EmbeddedDialogHost() override;

    TobModalContent* const dialogContent;
    std::function<void (int)> onResult;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void deliver (int code);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace TobDialog
