/*
 * Works the editor as a user would and reads back what it shows. Positions in editor units go
 * through the map to screen pixels, real input is sent there, and the message loop is then pumped,
 * because the editor reacts on this same thread. Results come from screen grabs, a parameter or
 * the saved state. Input by position needs an open editor, as the map follows its current screen
 * bounds. The audio player runs from construction to destruction, across every opening and
 * closing.
 */
#include "EditorSession.h"

#include "EmbedRepair.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{
// Time the host's loop gets after each input event to take it in.
constexpr int afterEventMs = 30;
constexpr int dragStepMs = 16;
} // namespace

EditorSession::EditorSession (PluginAccess a, juce::Point<int> windowTopLeft)
    : access (std::move (a)), window (access.processor, windowTopLeft)
{
    player = std::make_unique<AudioPlayer> (access.processor, sampleRate, blockSize);
}

EditorSession::~EditorSession()
{
    // The editor closes while audio still runs. The player's destructor then calls the processor,
    // so the processor must outlive the session.
    closeEditor();
    player.reset();
}

bool EditorSession::hasDesktop() const noexcept { return realInput.isAvailable() && probe.isAvailable(); }

void EditorSession::pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// Both waits get the full timeoutMs, so a failure can take about twice as long. The window is left
// open then.
bool EditorSession::openEditor (int timeoutMs)
{
    if (! window.open())
        return false;

    // The plug-in draws into its own window some time after the host shows its
    // shell: wait for a picture that is not the host's black and has settled,
    // mending the host's XEmbed window on the way when it needs it.
    const bool shown = waitUntil ([this] {
        if (auto* peer = window.getWindow().getPeer())
            embedRepairs += repairCollapsedEmbedWindows ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
        const auto bounds = window.editorScreenBounds();
        return ! bounds.isEmpty() && meanBrightness (probe.grab (bounds)) > 8.0;
    }, timeoutMs) && waitUntilStill (timeoutMs);

    if (! shown)
        keepScreen ("editor-not-shown");
    return shown;
}

juce::File EditorSession::keepScreen (const juce::String& what) const
{
    juce::String name (what);
    // The test's name in front keeps pictures of different tests apart.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = juce::String (test->test_suite_name()) + "." + test->name() + "-" + what;
    return keepShot (probe.grabScreen(), name);
}

void EditorSession::closeEditor()
{
    window.close();
    pump (afterEventMs);
}

void EditorSession::moveTo (double ux, double uy)
{
    realInput.moveTo (map().point (ux, uy));
    pump (afterEventMs);
}

void EditorSession::click (double ux, double uy, int button)
{
    realInput.moveTo (map().point (ux, uy));
    pump (afterEventMs);
    realInput.press (button);
    realInput.release (button);
    pump (afterEventMs);
}

void EditorSession::doubleClick (double ux, double uy)
{
    realInput.moveTo (map().point (ux, uy));
    pump (afterEventMs);
    // No pump between the two clicks, so they follow closely enough to count as a double-click.
    for (int i = 0; i < 2; ++i)
    {
        realInput.press (1);
        realInput.release (1);
    }
    pump (afterEventMs);
}

// The start is in editor units, but dx and dy are screen pixels, so a drag is the same length at
// any editor scale. Multiplying before dividing makes the last step land exactly: -40 in 3 steps
// gives -13, -26, -40.
void EditorSession::drag (double ux, double uy, int dx, int dy, int steps)
{
    const auto from = map().point (ux, uy);
    realInput.moveTo (from);
    pump (afterEventMs);
    realInput.press (1);
    pump (afterEventMs);
    for (int i = 1; i <= steps; ++i)
    {
        realInput.moveTo (from + juce::Point<int> (dx * i / steps, dy * i / steps));
        pump (dragStepMs);
    }
    realInput.release (1);
    pump (afterEventMs);
}

void EditorSession::key (const char* keysymName, int modifiers)
{
    realInput.key (keysymName, modifiers);
    pump (afterEventMs);
}

void EditorSession::typeText (const juce::String& text)
{
    realInput.typeText (text);
    pump (afterEventMs);
}

void EditorSession::moveAway()
{
    const auto bounds = window.editorScreenBounds();
    realInput.moveTo ({ juce::jmax (0, bounds.getX() - 20), bounds.getBottom() + 20 });
    pump (afterEventMs);
}

juce::Image EditorSession::grab (EditorGeometry::Box box, double insetUnits) const
{
    return probe.grab (map().area (box, insetUnits));
}

juce::Image EditorSession::grabEditor() const { return probe.grab (window.editorScreenBounds()); }

juce::Image EditorSession::grabEditorWithoutMeters() const
{
    auto image = grabEditor();
    if (image.isValid())
    {
        // The image starts at 0, 0, so this map gives areas inside it instead of on the screen.
        const EditorMap local { image.getBounds() };
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.fillRect (local.area (EditorGeometry::grMeter));
        g.fillRect (local.area (EditorGeometry::peakMeter));
    }
    return image;
}

// Compares each picture with the one before it, not with the first. An editor that has not begun
// to react also counts as still, so wait for the expected change before calling this. The meters
// are painted over because playing audio keeps them moving.
bool EditorSession::waitUntilStill (int timeoutMs)
{
    auto last = grabEditorWithoutMeters();
    return waitUntil ([&] {
        pump (60);
        auto now = grabEditorWithoutMeters();
        const bool same = now.isValid() && changedFraction (last, now, 8) < 0.002;
        last = now;
        return same;
    }, timeoutMs);
}

float EditorSession::value (const juce::String& id) const
{
    auto* p = parameter (id);
    // Values are normalised to 0..1, so -1 can only mean an unknown id.
    return p != nullptr ? p->getValue() : -1.0f;
}

juce::String EditorSession::stateAttribute (const juce::String& name) const
{
    const auto xml = state();
    // Empty both without a state and without the attribute.
    return xml != nullptr ? xml->getStringAttribute (name) : juce::String();
}
} // namespace e2e
