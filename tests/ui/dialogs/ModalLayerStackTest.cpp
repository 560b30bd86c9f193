/*
 * Checks the modal layer stack that a parent component carries: who owns a pushed host, which
 * layer is on top, what the count says and in what order hosts die. The fixture's push wraps a
 * card in a host and hands it over, and the tests then remove layers by raw pointer or destroy the
 * parent. Cards write their id to a list on deletion, so the list shows the order. Counters on the
 * parent and in the fixture show refreshes, restacks and dialog results.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "ui/dialogs/TobModalContent.h"

#include <memory>
#include <vector>

namespace
{
using TobDialog::EmbeddedDialogHost;
using Safe = juce::Component::SafePointer<EmbeddedDialogHost>;

// A card that notes when it is deleted, and whether its host still used its look-and-feel.
struct NotingCard : TobDialog::TobModalContent
{
    NotingCard (int cardId, std::vector<int>& deletedIds) : id (cardId), deleted (deletedIds) { setSize (200, 100); }
    ~NotingCard() override
    {
        // The host borrows its look-and-feel from this card, so it has to let go before the card
        // dies. The flag is static because the card is gone when a test reads it.
        if (auto* host = getParentComponent())
            hostStillUsedOurLook |= &host->getLookAndFeel() == &dialogLookAndFeel;
        deleted.push_back (id);
    }

    int id;
    // The fixture's vector, which must outlive the card.
    std::vector<int>& deleted;
    static inline bool hostStillUsedOurLook = false;
};

struct StackFixture : ::testing::Test
{
    EmbeddedDialogHost* push (int id)
    {
        auto host = std::make_unique<EmbeddedDialogHost> (new NotingCard (id, deleted), [this] (int) { ++results; });
        // Taken before the push, which empties the unique_ptr.
        auto* raw = host.get();
        raw->setLookAndFeel (&static_cast<NotingCard*> (raw->dialogContent)->dialogLookAndFeel);
        parent->layers.pushModalLayer (host);
        EXPECT_EQ (host, nullptr);
        return raw;
    }

    // Declared before parent and so destroyed after it: cards that die with the parent can still
    // write here.
    std::vector<int> deleted;
    int results = 0;
    std::unique_ptr<dialog_test::TestDialogParent> parent = std::make_unique<dialog_test::TestDialogParent>();
};

TEST_F (StackFixture, PushShowsTheHostOverTheWholeParentAsTheTopLayer)
{
    // An empty pointer adds no layer and causes no refresh.
    std::unique_ptr<EmbeddedDialogHost> none;
    parent->layers.pushModalLayer (none);
    EXPECT_EQ (parent->layers.getModalCount(), 0);
    EXPECT_EQ (parent->bypassRefreshes, 0);

    auto* a = push (1);
    EXPECT_EQ (a->getParentComponent(), parent.get());
    EXPECT_TRUE (a->isVisible());
    EXPECT_EQ (a->getBounds(), parent->getLocalBounds());
    EXPECT_EQ (parent->layers.getModalCount(), 1);
    EXPECT_EQ (parent->layers.getTopModalLayer(), a);
    EXPECT_EQ (parent->bypassRefreshes, 1);

    auto* b = push (2);
    EXPECT_EQ (parent->layers.getModalCount(), 2);
    EXPECT_EQ (parent->layers.getTopModalLayer(), b);
    // JUCE draws the last child in front, so the highest index is the top layer.
    EXPECT_EQ (parent->getIndexOfChildComponent (b), parent->getNumChildComponents() - 1);
    EXPECT_TRUE (parent->layers.isDialogOpen());
}

TEST_F (StackFixture, RemoveCountsOutDeletesAndHandsTheTopDown)
{
    auto* a = push (1);
    auto* b = push (2);
    auto* c = push (3);
    // A SafePointer turns null when its component is deleted, so the check never touches a dead
    // host.
    const Safe safeB (b), safeC (c);

    parent->layers.removeModalLayer (b); // not the top: the top stays
    EXPECT_EQ (safeB.getComponent(), nullptr);
    EXPECT_EQ (parent->layers.getModalCount(), 2);
    EXPECT_EQ (parent->layers.getTopModalLayer(), c);
    EXPECT_EQ (parent->restacks, 1);

    parent->layers.removeModalLayer (c); // the top: the one below takes over
    EXPECT_EQ (safeC.getComponent(), nullptr);
    EXPECT_EQ (parent->layers.getTopModalLayer(), a);
    EXPECT_EQ (parent->layers.getModalCount(), 1);

    parent->layers.removeModalLayer (a);
    EXPECT_EQ (parent->layers.getModalCount(), 0);
    EXPECT_EQ (parent->layers.getTopModalLayer(), nullptr);
    EXPECT_FALSE (parent->layers.isDialogOpen());
    EXPECT_EQ (parent->getNumChildComponents(), 0);
    EXPECT_EQ (deleted, (std::vector<int> { 2, 3, 1 }));
    // One refresh for each of the three pushes and three removals.
    EXPECT_EQ (parent->bypassRefreshes, 3 + 3);
    EXPECT_EQ (results, 0);

    parent->layers.removeModalLayer (nullptr);
    EXPECT_EQ (parent->layers.getModalCount(), 0);
}

TEST_F (StackFixture, AHostNotInTheStackChangesNoCountAndIsNotDeleted)
{
    auto* a = push (1);
    // A local variable, not a heap object: if the stack deleted it, it would be destroyed twice.
    EmbeddedDialogHost stranger (new NotingCard (9, deleted), nullptr);
    parent->addAndMakeVisible (stranger);

    parent->layers.removeModalLayer (&stranger);
    EXPECT_EQ (stranger.getParentComponent(), nullptr); // taken off the parent
    EXPECT_EQ (parent->layers.getModalCount(), 1);      // but counted for nothing
    EXPECT_EQ (parent->layers.getTopModalLayer(), a);
    EXPECT_EQ (parent->restacks, 0);
    EXPECT_TRUE (deleted.empty());

    parent->layers.removeModalLayer (&stranger); // twice: still nothing
    EXPECT_EQ (parent->layers.getModalCount(), 1);
}

TEST_F (StackFixture, WhileTheParentIsDestroyedNothingIsCountedOrCalledBack)
{
    push (1);
    parent->destroying = true;
    // The host still becomes a child, but the count stays at 1 and no refresh follows.
    auto* b = push (2);
    EXPECT_EQ (b->getParentComponent(), parent.get());
    EXPECT_EQ (parent->layers.getModalCount(), 1);
    EXPECT_EQ (parent->bypassRefreshes, 1);

    parent->layers.removeModalLayer (b);
    EXPECT_EQ (deleted, std::vector<int> { 2 });
    EXPECT_EQ (parent->layers.getModalCount(), 1);
    EXPECT_EQ (parent->restacks, 0);
}

TEST_F (StackFixture, TeardownDeletesLastFirstWithoutResults)
{
    // Static, so a value from an earlier test would otherwise carry over.
    NotingCard::hostStillUsedOurLook = false;
    push (1);
    push (2);
    push (3);
    parent.reset();
    EXPECT_EQ (deleted, (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ (results, 0);
    EXPECT_FALSE (NotingCard::hostStillUsedOurLook);
}
} // namespace
