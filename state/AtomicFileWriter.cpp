/*
 * Content is streamed into a hidden file in the target's own folder, and that file replaces the
 * target only after the writer, the flush and the stream status have all succeeded. The raw-data
 * overload and the free function wrap their bytes in a writer and take the same path. The last
 * check compares the size on disk with the count of bytes written.
 */
#include "state/AtomicFileWriter.h"

juce::File AtomicFileWriter::temporaryFileFor (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = folder.getChildFile ("." + target.getFileName() + "."
                                                    + juce::String::toHexString (random.nextInt64()) + temporarySuffix);
        if (! candidate.exists())
            return candidate;
    }

    // Reached only when all 100 random names were taken; JUCE then adds a number until the name is
    // free.
    return folder.getChildFile ("." + target.getFileName() + temporarySuffix).getNonexistentSibling (false);
}

bool AtomicFileWriter::write (const juce::File& target, const Writer& writer)
{
    if (target == juce::File() || writer == nullptr)
        return false;

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    if (! folder.hasWriteAccess())
        return false;

    // The temporary file is deleted by this object's destructor on every path
    // that does not move it over the target.
    juce::TemporaryFile temporary (target, temporaryFileFor (target));
    juce::int64 written = 0;

    {
        // The inner scope closes the stream before the replacement below, as an open file cannot
        // be renamed on every platform.
        juce::FileOutputStream out (temporary.getFile(), bufferSize);

        if (! out.openedOk())
            return false;

        if (! writer (out))
            return false;

        out.flush();

        // Output is buffered, so a full disk may show up only at the flush.
        if (out.getStatus().failed())
            return false;

        written = out.getPosition();
    }

    if (written <= 0 || ! temporary.overwriteTargetFileWithTemporary())
        return false;

    return target.existsAsFile() && target.getSize() == written;
}

bool AtomicFileWriter::write (const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    return write (target, [data, size] (juce::OutputStream& out) { return out.write (data, size); });
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    return AtomicFileWriter::write (target, data, size);
}
