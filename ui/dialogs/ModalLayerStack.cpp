/*
 * Keeps the open hosts in a vector with the newest at the back, beside an atomic count and a weak
 * reference to the top host. Pushing and removing update these together and then have the owner
 * refresh its overlays. While the owner is being destroyed, the list still changes, but the count
 * and top stay and the owner is not called.
 */
#include "ui/dialogs/ModalLayerStack.h"

#include "ui/dialogs/DialogParent.h"
#include "ui/kit/FocusWithinWindow.h"

#include <algorithm>

namespace TobDialog
{
ModalLayerStack::ModalLayerStack (juce::Component& parentComponent, DialogParent& stackOwner)
    : parent (parentComponent), owner (stackOwner)
{
}

ModalLayerStack::~ModalLayerStack()
{
    // The owner is part-way through its destructor here: it is not called.
    deleteAllWithoutResults();
}

void ModalLayerStack::pushModalLayer (std::unique_ptr<EmbeddedDialogHost>& hostIn)
{
    if (hostIn == nullptr)
        return;

    auto* host = hostIn.get();
    modalLayers.push_back (std::move (hostIn));

    host->setVisible (true);
    parent.addAndMakeVisible (host);
    host->setBounds (parent.getLocalBounds());
    host->toFront (true);
    host->grabKeyboardFocus();

    if (owner.isBeingDestroyed())
        return;

    topModalLayer = host;
    ++modalCount;

    if (auto* top = topModalLayer.get())
    {
        top->setBounds (parent.getLocalBounds());
        top->toFront (true);
        top->grabKeyboardFocus();
    }

    owner.refreshBypassOverlay();
}

void ModalLayerStack::removeModalLayer (EmbeddedDialogHost* host)
{
    if (host == nullptr)
        return;

    auto find = [this, host] {
        return std::find_if (modalLayers.begin(), modalLayers.end(),
                             [host] (const auto& h) { return h.get() == host; });
    };

    const bool held = find() != modalLayers.end();

    if (held && ! owner.isBeingDestroyed())
    {
        int count = modalCount.load();
        // A failed exchange reloads count, so the loop retries with the current value and never
        // takes it below 0.
        while (count > 0 && ! modalCount.compare_exchange_weak (count, count - 1))
        {
        }

        if (topModalLayer.get() == host)
        {
            topModalLayer = nullptr;
            // The host is still in the list here, so the search from the newest end has to skip
            // it. With A, B and C open, removing C makes B the top; removing A leaves C there.
            for (auto it = modalLayers.rbegin(); it != modalLayers.rend(); ++it)
                if (it->get() != host)
                {
                    topModalLayer = it->get();
                    break;
                }
        }

        owner.restackOverlays();
        owner.refreshBypassOverlay();
    }

    if (host->getParentComponent() == &parent)
        parent.removeChildComponent (host);

    // Looked up again: the owner's calls above may have changed the list.
    auto it = find();
    if (it == modalLayers.end())
        return;

    // Moved out before the erase, so the list no longer holds the host when its destructor runs.
    auto doomed = std::move (*it);
    modalLayers.erase (it);
    doomed.reset();
}

bool ModalLayerStack::isDialogTakingKeys() const noexcept
{
    return isDialogOpen()
           && std::any_of (modalLayers.begin(), modalLayers.end(), [] (const auto& h) { return ! h->isClosing(); });
}

void ModalLayerStack::handKeyboardOnFrom (juce::Component& closingHost)
{
    if (! closingHost.hasKeyboardFocus (true))
        return;
    // Only the newest host that is open and showing is tried. If it does not take the focus, the
    // search ends and the fallback below applies.
    for (auto it = modalLayers.rbegin(); it != modalLayers.rend(); ++it)
        if (it->get() != &closingHost && ! (*it)->isClosing() && (*it)->isShowing())
        {
            if (FocusWithinWindow::give (**it))
                return;
            break;
        }
    FocusWithinWindow::handOnFrom (closingHost);
}

void ModalLayerStack::deleteAllWithoutResults()
{
    // All hosts are detached and lose their callbacks before the first one is deleted, so no
    // deletion can set off a result from another host.
    for (auto& host : modalLayers)
    {
        host->setLookAndFeel (nullptr);
        host->onResult = nullptr;
        if (host->getParentComponent() == &parent)
            parent.removeChildComponent (host.get());
    }

    while (! modalLayers.empty())
    {
        auto doomed = std::move (modalLayers.back());
        modalLayers.pop_back();
        doomed.reset();
    }
}
} // namespace TobDialog
