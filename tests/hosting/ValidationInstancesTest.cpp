// Many instances at once: alive side by side in one process, driven from several
// threads, and created in several host processes that share one config folder.
// Instances must not hear each other, and the factory-preset installers that every
// instance runs in its constructor must not corrupt each other's files.
#include "FactoryPresetFolder.h"
#include "PresetInstallWorker.h"
#include "ValidationHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using namespace ValidationHelpers;
using HostingHelpers::defaultBlock;
using HostingHelpers::defaultRate;

const std::vector<int> hostBlocks { 512, 128, 7, 512, 300, 1, 64 };

// A quiet sine with some noise on top: every stage of the chain has work to do.
Signal programme()
{
    auto s = stereoSine (defaultRate, 220.0, 0.3f, 12000);
    juce::Random random (99);
    for (auto& channel : s)
        for (auto& x : channel)
            x += 0.02f * (random.nextFloat() - 0.5f);
    return s;
}

std::unique_ptr<HostedPlugin> makePrepared (Format format)
{
    auto plugin = std::make_unique<HostedPlugin> (format, defaultRate, defaultBlock);
    if (plugin->get() != nullptr)
        prepareAndSettle (*plugin, defaultRate, defaultBlock);
    return plugin;
}

// The output of a lone, freshly prepared instance: what every instance with the same
// settings must produce, however many others run beside it.
Signal referenceOutput (Format format)
{
    auto plugin = makePrepared (format);
    if (plugin->get() == nullptr)
        return {};
    return playBlocks (*plugin->get(), programme(), hostBlocks);
}

// Plays `input` through several instances block by block in turn, as a host's
// audio callback does with the inserts of several tracks.
std::vector<Signal> playSideBySide (const std::vector<HostedPlugin*>& plugins, const Signal& input)
{
    std::vector<Signal> outputs;
    for (auto* p : plugins)
        outputs.push_back (silence (channelsOf (*p->get()), (int) input.front().size()));

    size_t pos = 0;
    for (size_t b = 0; pos < input.front().size(); ++b)
    {
        const auto n = juce::jmin ((size_t) hostBlocks[b % hostBlocks.size()], input.front().size() - pos);
        Signal slice (input.size());
        for (size_t ch = 0; ch < input.size(); ++ch)
            slice[ch].assign (input[ch].begin() + (long) pos, input[ch].begin() + (long) (pos + n));

        for (size_t k = 0; k < plugins.size(); ++k)
        {
            const auto out = playBlocks (*plugins[k]->get(), slice, { (int) n });
            for (size_t ch = 0; ch < out.size(); ++ch)
                std::copy (out[ch].begin(), out[ch].end(), outputs[k][ch].begin() + (long) pos);
        }
        pos += n;
    }
    return outputs;
}

class ValidationInstancesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const auto problems = FactoryPresetFolder::problems();
        EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
    }
};

// Instances of both formats alive together, one of them set far from the defaults:
// the others still sound exactly like a lone instance.
TEST_F (ValidationInstancesTest, InstancesSideBySideDoNotHearEachOther)
{
    const Signal references[] { referenceOutput (Format::vst3), referenceOutput (Format::lv2) };
    ASSERT_FALSE (references[0].empty());
    ASSERT_FALSE (references[1].empty());

    std::vector<std::unique_ptr<HostedPlugin>> owned;
    std::vector<HostedPlugin*> plugins;
    for (int i = 0; i < 6; ++i)
    {
        owned.push_back (makePrepared (i % 2 == 0 ? Format::vst3 : Format::lv2));
        ASSERT_NE (owned.back()->get(), nullptr) << owned.back()->getError();
        plugins.push_back (owned.back().get());
    }

    // The odd ones out: hard driven "Crush", post-clip mid/side, dual mono.
    for (const int odd : { 2, 3 })
    {
        auto& p = *owned[(size_t) odd];
        setById (p, "Drive", 1.0f);
        setById (p, "ClipMode", 1.0f);
        setById (p, "DualMono", 1.0f);
        setById (p, "MSPostClip", 1.0f);
        setById (p, "Input", 0.9f);
        prepareAndSettle (p, defaultRate, defaultBlock);
    }
    // The others are prepared again too, so that all start from the same point.
    for (const int normal : { 0, 1, 4, 5 })
        prepareAndSettle (*owned[(size_t) normal], defaultRate, defaultBlock);

    const auto outputs = playSideBySide (plugins, programme());
    for (size_t k = 0; k < plugins.size(); ++k)
    {
        SCOPED_TRACE ("instance " + std::to_string (k) + " (" + HostedPlugin::formatName (plugins[k]->getFormat()).toStdString() + ")");
        EXPECT_EQ (firstNonFinite (outputs[k]), -1);
        const auto& reference = references[k % 2];
        if (k == 2 || k == 3)
            EXPECT_GT (largestDifference (outputs[k], reference), 0.01f) << "the changed settings had no effect";
        else
            EXPECT_EQ (largestDifference (outputs[k], reference), 0.0f) << "differs from a lone instance";
    }

    // Deleted in another order than created.
    for (const int k : { 3, 0, 5, 1, 4, 2 })
        owned[(size_t) k].reset();
}

// A host's churn: instances come and go at random while the living ones play.
TEST_F (ValidationInstancesTest, InstancesComeAndGoWhileOthersPlay)
{
    juce::Random random (7);
    std::vector<std::unique_ptr<HostedPlugin>> live;
    const auto block = stereoSine (defaultRate, 440.0, 0.25f, defaultBlock);

    for (int step = 0; step < 60; ++step)
    {
        const bool create = live.empty() || (live.size() < 6 && random.nextBool());
        if (create)
        {
            const auto format = random.nextBool() ? Format::vst3 : Format::lv2;
            live.push_back (std::make_unique<HostedPlugin> (format, defaultRate, defaultBlock, HostedPlugin::StartUp::dontWait));
            ASSERT_NE (live.back()->get(), nullptr) << live.back()->getError();
            (*live.back())->prepareToPlay (defaultRate, defaultBlock);
        }
        else
        {
            live.erase (live.begin() + random.nextInt ((int) live.size()));
        }

        for (auto& p : live)
        {
            const auto out = playBlocks (*p->get(), block, { defaultBlock });
            ASSERT_EQ (firstNonFinite (out), -1) << "step " << step;
        }
        HostingHelpers::pumpMessages (1);
    }
}

// Several host threads at once, each with its own instances: creation is asked for
// from the thread (JUCE's hosting hands it to the message thread, where hosts create
// plug-ins), audio and parameters run on the thread itself, state is saved and
// restored from it, and preparation and deletion go to the message thread as the
// formats' threading rules want. Every instance must still sound like a lone one.
TEST_F (ValidationInstancesTest, InstancesDrivenFromSeveralThreadsAtOnce)
{
    const Signal references[] { referenceOutput (Format::vst3), referenceOutput (Format::lv2) };
    ASSERT_FALSE (references[0].empty());
    ASSERT_FALSE (references[1].empty());

    constexpr int threads = 4, rounds = 3;
    std::atomic<int> finished { 0 };
    std::vector<juce::StringArray> failures ((size_t) threads);
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t] {
            auto& failed = failures[(size_t) t];
            for (int round = 0; round < rounds; ++round)
            {
                const auto format = (t + round) % 2 == 0 ? Format::vst3 : Format::lv2;
                const auto where = HostedPlugin::formatName (format) + ", thread " + juce::String (t) + ", round "
                                   + juce::String (round) + ": ";
                auto plugin = std::make_unique<HostedPlugin> (format, defaultRate, defaultBlock);
                if (plugin->get() == nullptr)
                {
                    failed.add (where + plugin->getError());
                    continue;
                }
                auto& host = *plugin->get();
                callOnMessageThread ([&] { host.prepareToPlay (defaultRate, defaultBlock); });
                // Silence while the plug-in's start-up work runs on the message thread.
                for (int i = 0; i < 8; ++i)
                {
                    playBlocks (host, silence (2, defaultBlock), { defaultBlock });
                    juce::Thread::sleep (5);
                }

                const auto out = playBlocks (host, programme(), hostBlocks);
                if (const auto d = largestDifference (out, references[format == Format::vst3 ? 0 : 1]); d != 0.0f)
                    failed.add (where + "differs from a lone instance by " + juce::String (d));

                juce::MemoryBlock state;
                callOnMessageThread ([&] { host.getStateInformation (state); });
                parameterById (*plugin, "Drive").setValue (0.7f);
                playBlocks (host, silence (2, 64), { 64 });
                callOnMessageThread ([&] { host.setStateInformation (state.getData(), (int) state.getSize()); });
                const auto after = playBlocks (host, programme(), hostBlocks);
                if (firstNonFinite (after) >= 0 || rmsOf (after[0], after[0].size() / 2, after[0].size()) < 0.05)
                    failed.add (where + "no sound after the state round trip");

                plugin.reset(); // on the message thread
            }
            ++finished;
        });

    while (finished.load() < threads)
        HostingHelpers::pumpMessages (2);
    for (auto& w : workers)
        w.join();

    for (const auto& f : failures)
        EXPECT_TRUE (f.isEmpty()) << f.joinIntoString ("\n");
}

// Host processes started together (a host and its plug-in scanner, or two hosts)
// install the factory presets into the same folder at the same moment, starting
// from an empty folder and from a damaged one.
TEST_F (ValidationInstancesTest, HostProcessesInstallingAtOnceLeaveThePresetsIntact)
{
    constexpr int processes = 4, rounds = 3;
    juce::StringPairArray userFiles;
    userFiles.set ("User/Mine.tob", "<BRASHIVOREParams/>\n");
    userFiles.set ("User/Drums/Kick.tob", "<BRASHIVOREParams><PARAM id=\"Drive\" value=\"3.0\"/></BRASHIVOREParams>\n");

    const auto signals = juce::File::createTempFile ("signals");
    for (const bool damaged : { false, true, true })
    {
        SCOPED_TRACE (damaged ? "damaged folder" : "no folder");
        FactoryPresetFolder::removeTree();
        if (damaged)
            FactoryPresetFolder::damage (userFiles);

        signals.deleteRecursively();
        ASSERT_TRUE (signals.createDirectory());
        const auto go = signals.getChildFile ("go");

        juce::OwnedArray<juce::ChildProcess> children;
        for (int i = 0; i < processes; ++i)
        {
            auto* child = children.add (new juce::ChildProcess());
            const auto ready = signals.getChildFile ("ready" + juce::String (i));
            ASSERT_TRUE (child->start (PresetInstallWorker::commandLine (rounds, ready, go)));
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 20000u;
        auto allReady = [&] {
            for (int i = 0; i < processes; ++i)
                if (! signals.getChildFile ("ready" + juce::String (i)).exists())
                    return false;
            return true;
        };
        while (! allReady() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        ASSERT_TRUE (allReady()) << "the worker processes did not start";
        go.create();

        for (auto* child : children)
        {
            const auto output = child->readAllProcessOutput();
            ASSERT_TRUE (child->waitForProcessToFinish (60000));
            EXPECT_EQ (child->getExitCode(), 0u) << output;
        }

        const auto problems = FactoryPresetFolder::problems (damaged ? userFiles : juce::StringPairArray());
        EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
    }
    signals.deleteRecursively();

    // Leave the folder as the other tests expect it.
    FactoryPresetFolder::removeTree();
    HostedPlugin plugin (Format::vst3, defaultRate, defaultBlock);
    ASSERT_NE (plugin.get(), nullptr) << plugin.getError();
}
} // namespace
