// Replacing files in one step.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "state/AtomicFileWriter.h"

using namespace PresetTestSupport;

namespace
{
// Looks only at the folder's direct children, so a subfolder counts as one entry whatever it
// holds.
int entriesIn (const juce::File& folder)
{
    // Hidden entries included: that is where temporary files would hide.
    return (int) folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size();
}
} // namespace

TEST (AtomicFileWriter, WritesAndReplacesWithoutLeavingTemporaries)
{
    TempFolder folder;
    // Nothing in the test creates Sub, so the first write also has to make the parent folder.
    const auto target = folder.get().getChildFile ("Sub/A.tob");

    EXPECT_TRUE (writeFileAtomically (target, "first", 5));
    EXPECT_TRUE (writeFileAtomically (target, "second!", 7));
    EXPECT_EQ (target.loadFileAsString(), "second!");
    // One entry means A.tob alone is left in Sub after two writes; a leftover temporary would make
    // it two.
    EXPECT_EQ (entriesIn (target.getParentDirectory()), 1);

    // Temporary names never look like presets, and are hidden.
    const auto temporary = AtomicFileWriter::temporaryFileFor (target);
    EXPECT_TRUE (temporary.getFileName().startsWithChar ('.'));
    EXPECT_TRUE (temporary.getFileName().endsWith (".tmp"));
    // Sharing the target's folder keeps both on one volume, where a rename can swap the file
    // without copying.
    EXPECT_EQ (temporary.getParentDirectory(), target.getParentDirectory());
}

TEST (AtomicFileWriter, FailedWritesKeepTheOldFileAndLeaveNoTemporary)
{
    TempFolder folder;
    const auto target = folder.get().getChildFile ("A.tob");
    ASSERT_TRUE (target.replaceWithText ("old content"));

    const struct
    {
        const char* name;
        AtomicFileWriter::Writer writer;
    } failures[] = {
        { "writer gives up half way", [] (juce::OutputStream& out) { out.write ("new", 3); return false; } },
        { "writer writes nothing", [] (juce::OutputStream&) { return true; } },
        { "no writer", nullptr },
    };

    // The cases share one target, so the old text has to survive each failure in turn.
    for (const auto& f : failures)
    {
        EXPECT_FALSE (AtomicFileWriter::write (target, f.writer)) << f.name;
        EXPECT_EQ (target.loadFileAsString(), "old content") << f.name;
        EXPECT_EQ (entriesIn (folder.get()), 1) << f.name;
    }

    // A null pointer with a size, and real data with size zero, both count as failures.
    EXPECT_FALSE (writeFileAtomically (target, nullptr, 4));
    EXPECT_FALSE (writeFileAtomically (target, "data", 0));
    EXPECT_EQ (target.loadFileAsString(), "old content");

    // A folder in the target's place is not replaced.
    const auto folderTarget = folder.get().getChildFile ("Folder.tob");
    ASSERT_TRUE (folderTarget.createDirectory().wasOk());
    ASSERT_TRUE (folderTarget.getChildFile ("inside").replaceWithText ("x"));
    EXPECT_FALSE (writeFileAtomically (folderTarget, "data", 4));
    EXPECT_TRUE (folderTarget.getChildFile ("inside").existsAsFile());
    // A.tob and Folder.tob make two; "inside" is not counted because entriesIn does not recurse.
    EXPECT_EQ (entriesIn (folder.get()), 2);

    // A plain file where the parent folder should be.
    EXPECT_FALSE (writeFileAtomically (target.getChildFile ("B.tob"), "data", 4));
    // Making the parent folder would mean replacing A.tob, so the unchanged text shows the file
    // was not sacrificed.
    EXPECT_EQ (target.loadFileAsString(), "old content");
}
