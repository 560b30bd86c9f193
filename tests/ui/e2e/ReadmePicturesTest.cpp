// The README's pictures of the real editor, taken from the X server with
// ImageMagick's `import` while audio plays: the editor at 100 % and 200 %, its
// "+" panel, its info panel, the open preset browser and the save dialog.
// Runs only when BRASHIVORE_README_PICTURES names a folder
// (scripts/screenshots.sh sets it); in the suite it is skipped.
#include "ui/e2e/support/EditorSession.h"
#include "ui/e2e/support/PluginFiles.h"
#include "ui/e2e/support/StoryLayout.h"
#include "engine/BrashivoreAudioProcessor.h"
#include "ui/rescale/SizeSettings.h"

#include <gtest/gtest.h>
#include <iostream>

namespace
{
namespace TopBar = EditorGeometry::TopBar;
namespace Browser = e2e::StoryLayout::Browser;
namespace Dialog = e2e::StoryLayout::Dialog;

juce::File pictureFolder()
{
    const char* folder = std::getenv ("BRASHIVORE_README_PICTURES");
    return folder != nullptr && *folder == '/' ? juce::File (folder) : juce::File();
}

// Copies a screen area into a PNG with ImageMagick.
bool importArea (juce::Rectangle<int> area, const juce::File& file)
{
    file.deleteFile();
    const auto geometry = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+"
                          + juce::String (area.getX()) + "+" + juce::String (area.getY());
    juce::ChildProcess import;
    return import.start (juce::StringArray { "import", "-window", "root", "-crop", geometry, "+repage", file.getFullPathName() })
           && import.waitForProcessToFinish (20000) && import.getExitCode() == 0 && file.existsAsFile();
}

class ReadmePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = pictureFolder();
        if (! folder.isDirectory())
            GTEST_SKIP() << "set BRASHIVORE_README_PICTURES to a folder to take the README's pictures";
        processor = std::make_unique<BrashivoreAudioProcessor>();
        session = std::make_unique<e2e::EditorSession> (e2e::PluginAccess { *processor, {}, {}, true }, juce::Point<int> { 40, 40 });
        if (! session->hasDesktop())
            GTEST_SKIP() << "no X server with XTest";
    }

    void TearDown() override
    {
        session.reset();
        processor.reset();
        e2e::userPresetFolder().deleteRecursively();
        e2e::sizeSettingsFile().deleteFile();
    }

    // A settled editor with the pointer off it and the meters lit by a loud sine.
    void settle()
    {
        session->moveAway();
        session->waitUntilStill();
        e2e::EditorSession::pump (1200);
    }

    void take (const char* name)
    {
        const auto file = folder.getChildFile (juce::String (name) + ".png");
        EXPECT_TRUE (importArea (session->getWindow().editorScreenBounds(), file)) << file.getFullPathName();
    }

    bool changes (EditorGeometry::Box area, const std::function<void()>& action)
    {
        const auto before = session->grab (area);
        action();
        return session->waitUntil ([&] { return e2e::changedFraction (before, session->grab (area)) > 0.2; }, 2000)
               && session->waitUntilStill();
    }

    juce::File folder;
    std::unique_ptr<BrashivoreAudioProcessor> processor;
    std::unique_ptr<e2e::EditorSession> session;
};

TEST_F (ReadmePictures, TakeThem)
{
    session->audio().setLevel (1.3f);
    ASSERT_TRUE (session->openEditor());

    // The save dialog, from the browser's top rows while "Default" is loaded:
    // collapse FACTORY; then the rows are FACTORY, USER, the separator, "Save Preset".
    settle();
    if (changes (Browser::row (0), [this] { session->click (TopBar::presetDisplay); }))
    {
        session->click (Browser::row (0));
        session->waitUntilStill();
        if (changes (Dialog::presetName, [this] { session->click (Browser::row (3)); }))
        {
            session->typeText ("Warm Drum Bus");
            settle();
            take ("save-dialog");
            session->key ("Escape");
        }
    }
    else
    {
        std::cout << "the preset bar does not open the browser: no browser or dialog picture" << std::endl;
    }

    // A factory preset in the active slot and a loud sine into it, so both meters show.
    session->closeEditor();
    ASSERT_TRUE (processor->loadPresetIntoActiveSlot ("Factory/808 & Bass Smasher"));
    ASSERT_TRUE (session->openEditor());
    settle();
    take ("editor-100");

    if (changes (EditorGeometry::advancedPanel, [this] { session->click (TopBar::advancedToggle); }))
    {
        settle();
        take ("advanced-panel");
        session->click (TopBar::advancedToggle);
    }

    if (changes (EditorGeometry::infoPanel, [this] { session->click (EditorGeometry::infoPanelToggle); }))
    {
        settle();
        take ("info-panel");
        session->click (EditorGeometry::infoPanelToggle);
    }

    settle();
    if (changes (Browser::row (0), [this] { session->click (TopBar::presetDisplay); }))
    {
        settle();
        take ("preset-browser");
        session->key ("Escape");
    }

    session->closeEditor();
    tobRescale::SizeSettings ("Rescale-BRASHIVORE").writePercent (200);
    ASSERT_TRUE (session->openEditor());
    settle();
    take ("editor-200");
}
} // namespace
