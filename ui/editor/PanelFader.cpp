#include "ui/editor/PanelFader.h"

PanelFader::PanelFader (juce::Component& p, juce::ComponentAnimator& a, Clock c)
    : panel (p), animator (a), clock (std::move (c))
{
}

bool PanelFader::isClosing() const
{
    return closing && animator.isAnimating (&panel);
}

float PanelFader::closingSnapshotAlpha() const
{
    // The animator's fade with equal start and end speeds is linear in time.
    const float t = juce::jlimit (0.0f, 1.0f, (float) (juce::uint32) (now() - closeStartMs) / (float) fadeMs);
    return closeFromAlpha * (1.0f - t);
}

void PanelFader::open()
{
    if (isClosing())
    {
        const float from = closingSnapshotAlpha();
        animator.cancelAnimation (&panel, false); // deletes the snapshot
        closing = false;
        panel.toFront (false);
        panel.setVisible (true);
        panel.setAlpha (from);
        animator.animateComponent (&panel, panel.getBounds(), 1.0f,
                                   juce::jmax (1, juce::roundToInt ((float) fadeMs * (1.0f - from))), false, 1.0, 1.0);
        return;
    }

    closing = false;
    panel.toFront (false);
    panel.setVisible (true);
    if (animator.isAnimating (&panel) || panel.getAlpha() >= 1.0f)
        return; // already fading in, or fully shown

    panel.setAlpha (0.0f);
    animator.animateComponent (&panel, panel.getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
}

void PanelFader::close()
{
    if (panel.isShowing())
    {
        closing = true;
        closeFromAlpha = panel.getAlpha();
        closeStartMs = now();
        animator.animateComponent (&panel, panel.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    }
    else
    {
        // Nothing on screen to fade; a fade-in that had begun stops here.
        animator.cancelAnimation (&panel, false);
        closing = false;
    }
    panel.setVisible (false);
}

void PanelFader::cancel()
{
    animator.cancelAnimation (&panel, false);
    closing = false;
}
