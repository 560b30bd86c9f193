// What the host receives from createEditor: the editor inside the scaling
// wrapper, opened at the stored interface size, and the keyboard taken when
// it first shows.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/SizeSettings.h"

using namespace editor_test;

namespace
{
// Opens the editor through the processor's createEditor, as a host would, and checks the wrapper's
// size, the editor inside it, the first slot's preset key and the keyboard focus. StoredSize
// writes a percentage to the settings file and deletes that file when it goes out of scope. It
// therefore has to be declared before createEditor runs, and one case's size does not carry over
// to the next.
struct StoredSize
{
    explicit StoredSize (int percent) { EXPECT_TRUE (settings.writePercent (percent)); }
    ~StoredSize() { settings.getFile().deleteFile(); }
    tobRescale::SizeSettings settings { "Rescale-BRASHIVORE" };
};

TEST (CreateEditor, TheHostGetsTheEditorInsideTheWrapperAtTheStoredSize)
{
    struct Case { int stored; int width; int height; };
    // The unscaled size is 752 x 480, so 150 % gives 1128 x 720 and 75 % gives 564 x 360.
    for (const auto& c : { Case { 150, 1128, 720 }, Case { 75, 564, 360 }, Case { 100, 752, 480 } })
    {
        StoredSize size (c.stored);
        testing_support::ProcessorHarness harness;
        std::unique_ptr<juce::AudioProcessorEditor> hostEditor (harness.proc().createEditor());

        auto* wrapper = dynamic_cast<tobRescale::Editor*> (hostEditor.get());
        ASSERT_NE (wrapper, nullptr);
        auto* editor = dynamic_cast<BrashivoreAudioProcessorEditor*> (wrapper->getWrappedEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (wrapper->getWidth(), c.width);
        EXPECT_EQ (wrapper->getHeight(), c.height);
        // The inner editor keeps its own unscaled bounds in every case; only the wrapper around it
        // changes size.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 752, 480));
        // createEditor dealt with the default preset first.
        EXPECT_EQ (harness.proc().getSlotPresetKey (0), "Factory/Default");
        EXPECT_EQ (editor->getSlotPresetKeyCopy (0), "Factory/Default");
    }
}

TEST (CreateEditor, TheEditorTakesTheKeyboardWhenItFirstShows)
{
    testing_support::ProcessorHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor (harness.proc().createEditor());
    auto* editor = dynamic_cast<tobRescale::Editor&> (*hostEditor).getWrappedEditor();
    EXPECT_FALSE (editor->hasKeyboardFocus (false));

    ui_test::DesktopWindow window (*hostEditor);
    // Without a focused window the wait below could only run out, so the test skips instead of
    // failing.
    if (! window.hasFocus())
        GTEST_SKIP() << "no X server with focus";
    EXPECT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }, 1000));
}
} // namespace
