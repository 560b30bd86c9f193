/*
 * Closes a dialog through a stored close function, and learns from a weak host pointer whether
 * that dialog still exists and is not yet closing.
 */
#include "ui/dialogs/DialogCloser.h"

#include "ui/dialogs/ModalTransitionHost.h"

namespace TobDialog
{
DialogCloser::DialogCloser (std::function<void (int)> closeFunction, juce::Component* dialogHost)
    : closeFn (std::move (closeFunction)), host (dialogHost)
{
}

void DialogCloser::close() const
{
    if (closeFn)
        closeFn (0);
}

bool DialogCloser::isOpen() const
{
    auto* h = dynamic_cast<Tobrek::ui::ModalTransitionHost*> (host.getComponent());
    return h != nullptr && ! h->isClosing();
}
} // namespace TobDialog
