#include "state/EmbeddedResources.h"
#include "state/FactoryPresets.h"

#include <cstring>

// Images and typefaces come from the generated binary-data target. It may hold
// only some of them (or not exist at all) while the artwork is being produced,
// so they are looked up by name at run time rather than referenced as symbols:
// the build never breaks for a missing file, the lookup just finds nothing.
#if __has_include("BrashivoreBinaryData.h")
 #include "BrashivoreBinaryData.h"
 #define BRASHIVORE_HAS_BINARY_DATA 1
#else
 #define BRASHIVORE_HAS_BINARY_DATA 0
#endif

namespace
{
struct TableEntry
{
    const char* resourceName;
    const char* fileName;
};

// clang-format off
constexpr TableEntry table[] = {
    { "_808__Bass_Smasher_tob",       "808 & Bass Smasher.tob" },
    { "_808_Juice_tob",               "808 Juice.tob" },
    { "A_Taste_Of_Diode_tob",         "A Taste Of Diode.tob" },
    { "A_Taste_Of_Tube_tob",          "A Taste Of Tube.tob" },
    { "Default_tob",                  "Default.tob" },
    { "Dirty_Sides_tob",              "Dirty Sides.tob" },
    { "Get_That_Loop_Singing_tob",    "Get That Loop Singing.tob" },
    { "Kick_Clip_tob",                "Kick Clip.tob" },
    { "Master_Push_tob",              "Master Push.tob" },
    { "Mix_Bus_Centre_Focus_tob",     "Mix Bus Centre Focus.tob" },
    { "Sample_Revitalised_tob",       "Sample Revitalised.tob" },
    { "Smashed_Rooms_tob",            "Smashed Rooms.tob" },
    { "Snare_Crack_tob",              "Snare Crack.tob" },
    { "Subtle_Tube_Colour_tob",       "Subtle Tube Colour.tob" },
    { "Tracking_Drums_tob",           "Tracking Drums.tob" },
    { "Very_Excited_Bass_tob",        "Very Excited Bass.tob" },
    { "BRASHIVORE_GRID_png",          "BRASHIVORE GRID.png" },
    { "BRASHIVORE_SLIDER_BLUE_png",   "BRASHIVORE_SLIDER_BLUE.png" },
    { "BRASHIVORE_SLIDER_WHITE_png",  "BRASHIVORE_SLIDER_WHITE.png" },
    { "BRASHIVORE_BG_png",            "BRASHIVORE_BG.png" },
    { "BRASHIVORE_BG_MONO_png",       "BRASHIVORE_BG_MONO.png" },
    { "BRASHIVORE_KNOB_BLACK_png",    "BRASHIVORE_KNOB_BLACK.png" },
    { "brashivore_KNOB_ORANGE_png",   "brashivore_KNOB_ORANGE.png" },
    { "BRASHIVORE_KNOB_RED_png",      "BRASHIVORE_KNOB_RED.png" },
    { "BRASHIVORE_KNOB_WHITE_png",    "BRASHIVORE_KNOB_WHITE.png" },
    { "brashivore_SLIDER_png",        "brashivore_SLIDER.png" },
    { "JostBlack_ttf",                "JostBlack.ttf" },
    { "MontserratBold_ttf",           "MontserratBold.ttf" },
    { "MontserratLight_ttf",          "MontserratLight.ttf" },
    { "MontserratMedium_ttf",         "MontserratMedium.ttf" },
};
// clang-format on

static_assert (sizeof (table) / sizeof (table[0]) == EmbeddedResources::numResources);

const char* dataOfEntry (int index, int& size) noexcept
{
    size = 0;

    if (index < EmbeddedResources::numPresetResources)
    {
        const auto& preset = FactoryPresets::get (index);
        size = preset.size;
        return preset.data;
    }

#if BRASHIVORE_HAS_BINARY_DATA
    // Exact name match first: getNamedResource keys on the hash alone.
    for (int i = 0; i < BrashivoreBinaryData::namedResourceListSize; ++i)
    {
        if (std::strcmp (BrashivoreBinaryData::namedResourceList[i], table[index].resourceName) == 0)
        {
            int found = 0;
            if (auto* data = BrashivoreBinaryData::getNamedResource (table[index].resourceName, found); data != nullptr && found > 0)
            {
                size = found;
                return data;
            }
            break;
        }
    }
#endif
    return nullptr;
}
} // namespace

const char* EmbeddedResources::resourceName (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numResources) ? table[index].resourceName : nullptr;
}

const char* EmbeddedResources::originalFileName (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numResources) ? table[index].fileName : nullptr;
}

uint32_t EmbeddedResources::hashName (const char* nameUTF8) noexcept
{
    uint32_t hash = 0;

    if (nameUTF8 != nullptr)
        for (auto* p = nameUTF8; *p != 0; ++p)
            hash = 31u * hash + (uint32_t) (int32_t) (signed char) *p;

    return hash;
}

const char* EmbeddedResources::find (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept
{
    dataSizeInBytes = 0;

    if (resourceNameUTF8 == nullptr)
        return nullptr;

    // The hash narrows the search; the name must still match, so a different
    // name that happens to share a hash never returns the wrong resource.
    const auto hash = hashName (resourceNameUTF8);

    for (int i = 0; i < numResources; ++i)
        if (hashName (table[i].resourceName) == hash && std::strcmp (table[i].resourceName, resourceNameUTF8) == 0)
            return dataOfEntry (i, dataSizeInBytes);

    return nullptr;
}

const char* EmbeddedResources::findByOriginalFileName (const juce::String& fileName, int& dataSizeInBytes) noexcept
{
    dataSizeInBytes = 0;

    for (int i = 0; i < numResources; ++i)
        if (fileName.equalsIgnoreCase (table[i].fileName))
            return dataOfEntry (i, dataSizeInBytes);

    return nullptr;
}

const char* findEmbeddedResource (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept
{
    return EmbeddedResources::find (resourceNameUTF8, dataSizeInBytes);
}
