/*
 * Shows and hides one panel with fades run by a shared animator. close() records when and from
 * which alpha its fade began, and open() uses that record to carry on from the same opacity if the
 * fade is still running. Once shutdown() has run, opening, closing and toggling do nothing.
 */
#include "ui/editor/InfoPanelController.h"

InfoPanelController::InfoPanelController (juce::Component& p, juce::ComponentAnimator& a, Hooks h, Clock c)
    : panel (p), animator (a), hooks (std::move (h)), clock (std::move (c))
{
}

InfoPanelController::~InfoPanelController()
{
    shutdown();
}

juce::uint32 InfoPanelController::now() const
{
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
}

float InfoPanelController::closingAlphaNow() const
{
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // After 100 of 250 ms, a fade from 1.0 has reached 0.6.
    const auto elapsed = (float) (juce::uint32) (now() - closeStartMs);
    return closeFromAlpha * juce::jlimit (0.0f, 1.0f, 1.0f - elapsed / (float) fadeMs);
}

void InfoPanelController::toggle()
{
    if (shutDown)
        return;

    if (panel.isVisible())
        close();
    else
        open();

    // The panel never covers an open dialog.
    if (hooks.isDialogOpen != nullptr && hooks.isDialogOpen() && hooks.bringTopDialogToFront != nullptr)
        hooks.bringTopDialogToFront();
}

void InfoPanelController::close()
{
    if (shutDown || ! panel.isVisible())
        return;

    if (panel.isShowing())
    {
        // The animator leaves the panel itself at alpha 0 when the snapshot's fade ends.
        closeFromAlpha = panel.getAlpha();
        // The snapshot is taken from the panel, so this has to come before the panel is hidden.
        animator.animateComponent (&panel, panel.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
        closing = true;
        closeStartMs = now();
    }

    panel.setVisible (false);
}

void InfoPanelController::open()
{
    if (shutDown || panel.isVisible())
        return;

    float startAlpha = panel.getAlpha();

    if (closing && animator.isAnimating (&panel))
    {
        // Its end would hide the panel again and leave it at alpha 0.
        startAlpha = closingAlphaNow();
        animator.cancelAnimation (&panel, false);
    }
    closing = false;

    panel.toFront (false);
    panel.setVisible (true);

    // A panel that was hidden without a fade may still be opaque and then appears at once.
    if (startAlpha < 1.0f)
    {
        panel.setAlpha (startAlpha);
        animator.animateComponent (&panel, panel.getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
}

void InfoPanelController::shutdown()
{
    if (shutDown)
        return;

    shutDown = true;
    animator.cancelAnimation (&panel, false);
    closing = false;
}
