// The plug-in as users meet it, loaded from the built VST3 and LV2 through
// JUCE's hosting: audio plays on its own thread, the editor opens in a host
// window on the X server and is driven with real mouse and key events at the
// places its layout gives. What is checked is what a host can see: parameter
// values and gestures, the saved state, the preset files, the screen.
#include "HostedPlugin.h"
#include "HostedPluginState.h"
#include "HostingHelpers.h"
#include "ui/e2e/support/EditorSession.h"

#include <gtest/gtest.h>

namespace
{
using Format = HostedPlugin::Format;
using namespace HostingHelpers;

class EditorEndToEnd : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), e2e::EditorSession::sampleRate, e2e::EditorSession::blockSize);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        session = makeSession (*plugin, { 40, 40 });
        if (! session->hasDesktop())
            GTEST_SKIP() << "no X server with XTest";
    }

    void TearDown() override
    {
        session.reset();
        plugin.reset();
    }

    static std::unique_ptr<e2e::EditorSession> makeSession (HostedPlugin& hosted, juce::Point<int> topLeft)
    {
        auto* instance = hosted.get();
        const auto format = hosted.getFormat();
        return std::make_unique<e2e::EditorSession> (
            e2e::PluginAccess { *instance, [&hosted] (const juce::String& id) { return hosted.findParameterById (id); },
                                [instance, format] { return readHostedPluginState (*instance, format); } },
            topLeft);
    }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<e2e::EditorSession> session;
};

TEST_P (EditorEndToEnd, OpensAndClosesFiftyTimesWhileAudioPlays)
{
    session->audio().setLevel (0.5f);
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (session->openEditor());
        const auto played = session->audio().getBlocksPlayed();
        session->pump (20);
        session->closeEditor();
        EXPECT_TRUE (session->waitUntil ([&] { return session->audio().getBlocksPlayed() > played + 2; }));
    }
    EXPECT_TRUE (session->audio().allOutputFinite());
    RecordProperty ("hostEmbedRepairs", session->getEmbedRepairs());
    EXPECT_GT (session->audio().takeOutputPeak(), 0.05f) << "the plug-in kept playing";
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorEndToEnd, ::testing::Values (Format::vst3, Format::lv2), formatTestName);
} // namespace
