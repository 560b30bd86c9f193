// The wrapper the host receives, headless: opening size, scaling, forwarding.
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThemePalette.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/SizeSettings.h"

using namespace rescale_test;

namespace
{
// Nothing is built until open(), so a test can first put a settings file in the folder. Members
// are destroyed in reverse order: the wrapper goes first, then the processor its editors refer to,
// and the folder last.
struct WrapperRig
{
    TempFolder folder;
    std::unique_ptr<DummyProcessor> processor = makeProcessor();
    std::unique_ptr<tobRescale::Editor> wrapper;

    void open() { wrapper = makeWrapper (*processor, makeOptions (folder.get())); }
    // Call open() first: the cast result is dereferenced unchecked, and it relies on makeWrapper()
    // having put a DummyEditor inside.
    DummyEditor& inner() { return *dynamic_cast<DummyEditor*> (wrapper->getSurface().getContent()); }
};

TEST (RescaleEditor, OpensAtTheStoredSize)
{
    struct Case { const char* stored; int width; int height; float scale; };
    // A null `stored` means no settings file. Both "125", a number that is not one of the sizes,
    // and "large", which is no number, must fall back to 752 x 480.
    const Case cases[] = {
        { nullptr, 752, 480, 1.0f },
        { "75", 564, 360, 0.75f },
        { "100", 752, 480, 1.0f },
        { "150", 1128, 720, 1.5f },
        { "200", 1504, 960, 2.0f },
        { "125", 752, 480, 1.0f },
        { "large", 752, 480, 1.0f },
    };
    for (const auto& c : cases)
    {
        WrapperRig rig;
        if (c.stored != nullptr)
            rig.folder.storePercentText (c.stored);
        rig.open();
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "no file");

        EXPECT_EQ (rig.wrapper->getWidth(), c.width);
        EXPECT_EQ (rig.wrapper->getHeight(), c.height);
        EXPECT_EQ (rig.wrapper->getSurface().getBounds(), rig.wrapper->getLocalBounds());
        // The request waits for the host's window to confirm it.
        EXPECT_EQ (rig.wrapper->getSurface().getProtocol().getPending(), c.width * 100 / 752);
        // Opening requests a size but leaves nothing to save, also when the stored text was
        // missing or unusable.
        EXPECT_FALSE (rig.wrapper->getSurface().getProtocol().isSavePending());

        // The editor keeps its layout size and is scaled, through its scale factor.
        auto& inner = rig.inner();
        EXPECT_EQ (inner.getBounds(), juce::Rectangle<int> (0, 0, 752, 480));
        EXPECT_EQ (inner.getTransform(), juce::AffineTransform::scale (c.scale));
        // At 100% the test leaves open whether setScaleFactor() is called. At other sizes the last
        // recorded call counts, and the ASSERT keeps back() from being used on an empty vector.
        if (c.scale != 1.0f)
        {
            ASSERT_FALSE (inner.scaleFactors.empty());
            EXPECT_EQ (inner.scaleFactors.back(), c.scale);
        }

        auto& button = rig.wrapper->getSurface().getResizeButton();
        // These bounds are in content units, before the transform, so they are the same at every
        // scale: 752 - 8 - 28 = 716 and 480 - 6 - 28 = 446.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (716, 446, 28, 28));
        EXPECT_EQ (button.getTransform(), juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (button.getTooltip(), "Interface size");
        EXPECT_FALSE (button.getWantsKeyboardFocus());
    }
}

TEST (RescaleEditor, AFreshWrapperReadsBackASaved200)
{
    WrapperRig rig;
    // The value is written through SizeSettings instead of as hand-made XML, so writing and
    // reading are tested against each other. The name has to be "Rescale-" plus the product name,
    // or the wrapper would look elsewhere.
    ASSERT_TRUE (tobRescale::SizeSettings ("Rescale-BRASHIVORE", rig.folder.get()).writePercent (200));
    rig.open();
    EXPECT_EQ (rig.wrapper->getWidth(), 1504);
    EXPECT_EQ (rig.wrapper->getHeight(), 960);
    EXPECT_EQ (rig.wrapper->getSurface().getPreferredPercent(), 200);
}

TEST (RescaleEditor, OpeningWritesNothing)
{
    WrapperRig rig;
    rig.open();
    // The wrapper is destroyed before the check, so a write made while closing would be caught as
    // well.
    rig.wrapper = nullptr;
    EXPECT_FALSE (rig.folder.settingsFile().exists());
}

TEST (RescaleEditor, HostQuestionsAboutControlsReachTheWrappedEditor)
{
    WrapperRig rig;
    rig.open();
    auto& inner = rig.inner();

    // DummyEditor answers 7 for its knob and -1 for anything else, so a 7 shows that the question
    // went through the wrapper.
    EXPECT_EQ (rig.wrapper->getControlParameterIndex (inner.knob), 7);
    EXPECT_EQ (rig.wrapper->getControlParameterIndex (inner), -1);

    juce::AudioProcessorEditor::ParameterControlHighlightInfo info { 3, true, juce::Colours::red };
    rig.wrapper->setControlHighlight (info);
    ASSERT_TRUE (inner.lastHighlight.has_value());
    EXPECT_EQ (inner.lastHighlight->parameterIndex, 3);
    EXPECT_TRUE (inner.lastHighlight->isHighlighted);

    // The inner editor records the argument and answers false. Passing true and getting false back
    // proves that both the question and the answer are forwarded.
    EXPECT_FALSE (rig.wrapper->supportsHostMIDIControllerPresence (true));
    EXPECT_EQ (inner.lastMidiPresence, std::optional<bool> (true));
}

TEST (RescaleEditor, TheHostContextReachesTheWrappedEditor)
{
    // The context is declared before the rig so that it outlives the wrapper, which is given a
    // bare pointer to it.
    struct Context : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
        {
            return nullptr;
        }
    } context;

    WrapperRig rig;
    rig.open();
    rig.wrapper->setHostContext (&context);
    // The inner editor may get the context only after messages have run, so the test pumps for up
    // to a second instead of checking at once.
    EXPECT_TRUE (pumpUntil ([&] { return rig.inner().getHostContext() == &context; }, 1000));
    rig.wrapper->setHostContext (nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return rig.inner().getHostContext() == nullptr; }, 1000));
}

TEST (RescaleEditor, APlainComponentIsScaledByItsTransformAndAnswersNothing)
{
    TempFolder folder;
    folder.storePercentText ("150");
    auto processor = makeProcessor();
    auto content = std::make_unique<PlainContent>();
    // Taken before the move. The pointer stays usable because the wrapper owns the content from
    // then on.
    auto* plain = content.get();
    tobRescale::Editor wrapper (*processor, std::move (content), productName, makeMontserratFont (18.0f),
                                makeOptions (folder.get()));

    EXPECT_EQ (wrapper.getWidth(), 1128);
    EXPECT_EQ (plain->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (wrapper.getWrappedEditor(), nullptr);
    // With no processor editor inside there is nobody to forward to, so the wrapper answers for
    // itself: -1 here, and true below, where a DummyEditor would have said false.
    EXPECT_EQ (wrapper.getControlParameterIndex (*plain), -1);
    EXPECT_TRUE (wrapper.supportsHostMIDIControllerPresence (false));
}

TEST (RescaleEditor, AResizedContentIsAskedForAgainAtItsNewSize)
{
    WrapperRig rig;
    rig.folder.storePercentText ("150");
    rig.open();
    rig.inner().setSize (800, 500);
    // The scale of 1.5 is kept and applied to the new content size: 800 x 1.5 = 1200 and 500 x 1.5
    // = 750. The button moves with the corner, to 800 - 8 - 28 = 764 and 500 - 6 - 28 = 466.
    EXPECT_EQ (rig.wrapper->getWidth(), 1200);
    EXPECT_EQ (rig.wrapper->getHeight(), 750);
    EXPECT_EQ (rig.wrapper->getSurface().getResizeButton().getBounds(), juce::Rectangle<int> (764, 466, 28, 28));
    EXPECT_EQ (rig.inner().getTransform(), juce::AffineTransform::scale (1.5f));
}

TEST (RescaleEditor, AHostHandingBackALargerSizeGetsTheEditorAtTheAskedSizeAndAMargin)
{
    const auto margin = ThemePalette::colour (tobRescale::layout::marginPaletteIndex);
    struct Case { const char* stored; juce::Rectangle<int> handedBack; float scale; };
    // The scale never exceeds the asked one but drops when the size handed back is too small. In
    // the last case 1504 / 752 = 2 and 720 / 480 = 1.5, so the smaller 1.5 wins and the editor
    // covers 1128 x 720, leaving a margin only on the right.
    const Case cases[] = {
        { "100", { 0, 0, 1504, 960 }, 1.0f },
        { "75", { 0, 0, 1128, 720 }, 0.75f },
        { "150", { 0, 0, 1600, 800 }, 1.5f },
        { "200", { 0, 0, 1504, 720 }, 1.5f },   // smaller in height: fitted, as before
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        WrapperRig rig;
        rig.folder.storePercentText (c.stored);
        rig.open();
        rig.wrapper->setBounds (c.handedBack);
        EXPECT_EQ (rig.inner().getTransform(), juce::AffineTransform::scale (c.scale));

        // Rendering on black makes an unpainted margin show up as black instead of the margin
        // colour.
        const auto image = renderOnBlack (*rig.wrapper);
        const auto shown = rig.inner().getBoundsInParent();
        EXPECT_EQ (shown.getPosition(), juce::Point<int> (0, 0));
        if (shown.getRight() < c.handedBack.getRight())
        {
            EXPECT_EQ (image.getPixelAt (c.handedBack.getRight() - 2, 2), margin);
        }
        if (shown.getBottom() < c.handedBack.getBottom())
        {
            EXPECT_EQ (image.getPixelAt (2, c.handedBack.getBottom() - 2), margin);
        }
        // Just inside the editor's own bottom right corner the margin must not show, so it cannot
        // have been painted over the editor.
        EXPECT_NE (image.getPixelAt (shown.getRight() - 2, shown.getBottom() - 2), margin);
    }
}

TEST (RescaleEditor, AnEmptyContentOrSurfaceLeavesTheTransformsAlone)
{
    TempFolder folder;
    folder.storePercentText ("150");
    auto processor = makeProcessor();
    auto content = std::make_unique<PlainContent>();
    auto* plain = content.get();
    tobRescale::Editor wrapper (*processor, std::move (content), productName, makeMontserratFont (18.0f),
                                makeOptions (folder.get()));
    const auto scaled = juce::AffineTransform::scale (1.5f);
    ASSERT_EQ (plain->getTransform(), scaled);

    // Fitting to an empty surface would give a scale of 0, so the last transform has to stay.
    wrapper.setSize (0, 0);
    EXPECT_EQ (plain->getTransform(), scaled);
    // A content width of 0 would mean dividing by zero when fitting. The height is still asked
    // for, 480 x 1.5 = 720, and enlarging the wrapper afterwards must not touch the transform
    // either.
    plain->setSize (0, 480);
    EXPECT_EQ (wrapper.getHeight(), 720);
    wrapper.setSize (1504, 960);
    EXPECT_EQ (plain->getTransform(), scaled);
}

TEST (RescaleEditor, ClosingTheViewDeletesTheWrappedEditor)
{
    WrapperRig rig;
    rig.open();
    bool deleted = false;
    // `deleted` is declared after the rig and dies before it, so the wrapper has to be reset
    // inside this test. Otherwise the editor's destructor would write through a dangling pointer.
    rig.inner().deletedFlag = &deleted;
    rig.wrapper = nullptr;
    EXPECT_TRUE (deleted);
}
} // namespace
