// Output digest of the whole processor over a wide set of settings, for
// checking that a speed change left the results alone. Prints one hash per
// setting (output samples and meter values, bit for bit). With the environment
// variable BRASHIVORE_DIGEST_DIR set, each setting's output is written there as
// raw floats on the first run and compared with that file on later runs, which
// reports the largest difference where the bits moved. With
// BRASHIVORE_DIGEST_EXACT_TANH=1 the clip curves call the C library's tanh
// instead of FastTanh (the engine tests' reference).
#include "BenchRegistry.h"
#include "support/ProcessorDigest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
bool readFile (const std::string& path, std::vector<float>& out)
{
    juce::File f (path);
    if (! f.existsAsFile())
        return false;
    juce::MemoryBlock mb;
    f.loadFileAsData (mb);
    out.resize (mb.getSize() / sizeof (float));
    std::memcpy (out.data(), mb.getData(), out.size() * sizeof (float));
    return true;
}
} // namespace

BENCH_CASE ("processor output digest")
{
    const char* dir = std::getenv ("BRASHIVORE_DIGEST_DIR");
    const char* exact = std::getenv ("BRASHIVORE_DIGEST_EXACT_TANH");
    const bool exactTanh = exact != nullptr && std::strcmp (exact, "1") == 0;
    int changed = 0;
    for (const auto& s : ProcessorDigest::settings())
    {
        const auto d = ProcessorDigest::run (s, ProcessorDigest::fullLength, exactTanh);
        std::printf ("%-40s %016llx", s.name.c_str(), (unsigned long long) d.hash);
        if (dir != nullptr)
        {
            const std::string path = std::string (dir) + "/" + juce::String (s.name).replaceCharacter (' ', '_').toStdString() + ".f32";
            std::vector<float> ref;
            if (readFile (path, ref))
            {
                const auto diff = ProcessorDigest::compare (ref, d);
                if (diff.differing > 0 || ! diff.sameLength)
                    ++changed;
                std::printf ("  %s %zu values differ, largest %.3g, largest in the audio %.3g (%.1f dBFS)",
                             diff.sameLength ? "" : "LENGTH CHANGED", diff.differing, diff.largest, diff.largestAudio,
                             diff.largestAudio > 0 ? 20.0 * std::log10 (diff.largestAudio) : -999.0);
            }
            else
            {
                juce::File (path).replaceWithData (d.values.data(), d.values.size() * sizeof (float));
                std::printf ("  written");
            }
        }
        std::printf ("\n");
    }
    if (dir != nullptr)
        std::printf ("settings that changed: %d\n", changed);
}
