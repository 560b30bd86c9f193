// The factory presets and the embedded resource table.
#include <gtest/gtest.h>

#include "state/EmbeddedResources.h"
#include "state/FactoryPresets.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace
{
// Values are kept as text because the files are compared byte for byte. Floats would have to be
// printed again with exactly the same digits.
struct ExpectedPreset
{
    const char* fileName;
    const char* ceiling;
    const char* drive;
    const char* clipMode;
    const char* oversampling;
    const char* dualMono;
    const char* midVolume;
    const char* sideVolume;
    const char* outputHpf;
    // Length of the complete file text. Default.tob has "0.0" in all eight columns and takes 608
    // bytes. "808 Juice.tob" has an 18-character ceiling and a 17-character drive instead of 3
    // each, so 608 + 15 + 14 = 637.
    int bytes;
};

// clang-format off
const ExpectedPreset expectedPresets[] = {
    { "808 & Bass Smasher.tob",    "-2.265186309814453",  "49.95999908447266", "6.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               637 },
    { "808 Juice.tob",             "-2.265186309814453",  "9.739999771118164", "2.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               637 },
    { "A Taste Of Diode.tob",      "-2.265186309814453",  "14.65999984741211", "4.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               637 },
    { "A Taste Of Tube.tob",       "-2.265186309814453",  "14.65999984741211", "2.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               637 },
    { "Default.tob",               "0.0",                 "0.0",               "0.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               608 },
    { "Dirty Sides.tob",           "-1.03593635559082",   "14.67999935150146", "4.0", "0.0", "0.0", "0.0",               "2.045436859130859",  "0.0",               650 },
    { "Get That Loop Singing.tob", "-0.5235013961791992", "50.36999893188477", "4.0", "2.0", "1.0", "0.0",               "1.229062557220459",  "0.0",               652 },
    { "Kick Clip.tob",             "-0.9907464981079102", "25.1299991607666",  "3.0", "0.0", "0.0", "0.0",               "0.0",                "99.61915588378906", 651 },
    { "Master Push.tob",           "-0.9909353256225586", "9.949999809265137", "6.0", "2.0", "0.0", "0.0",               "0.9631862640380859", "0.0",               653 },
    { "Mix Bus Centre Focus.tob",  "-0.9909353256225586", "9.949999809265137", "1.0", "2.0", "0.0", "1.986937522888184", "0.0",                "0.0",               652 },
    { "Sample Revitalised.tob",    "-0.9903745651245117", "20.02000045776367", "2.0", "2.0", "1.0", "0.0",               "1.229062557220459",  "0.0",               652 },
    { "Smashed Rooms.tob",         "-4.016439914703369",  "89.63999938964844", "9.0", "2.0", "1.0", "0.0",               "0.0",                "0.0",               637 },
    { "Snare Crack.tob",           "-0.9761209487915039", "49.62999725341797", "5.0", "0.0", "0.0", "0.0",               "0.0",                "99.61915588378906", 652 },
    { "Subtle Tube Colour.tob",    "-1.038376808166504",  "5.119999885559082", "2.0", "0.0", "0.0", "0.0",               "0.0",                "0.0",               637 },
    { "Tracking Drums.tob",        "-0.9890642166137695", "20.43999862670898", "2.0", "2.0", "0.0", "0.0",               "0.0",                "0.0",               638 },
    { "Very Excited Bass.tob",     "-2.97824764251709",   "69.83000183105469", "8.0", "0.0", "0.0", "0.0",               "0.0",                "99.61915588378906", 650 },
};

// The first 16 rows follow the order of expectedPresets, because the preset test reads both tables
// with the same index. Ten images and four typefaces come after them, which makes 30.
const struct
{
    const char* resourceName;
    const char* fileName;
    // A width above 0 also selects the PNG checks; rows with 0 past the presets are checked as
    // typefaces.
    int width, height; // 0 for non-images
} expectedTable[] = {
    { "_808__Bass_Smasher_tob", "808 & Bass Smasher.tob", 0, 0 },
    { "_808_Juice_tob", "808 Juice.tob", 0, 0 },
    { "A_Taste_Of_Diode_tob", "A Taste Of Diode.tob", 0, 0 },
    { "A_Taste_Of_Tube_tob", "A Taste Of Tube.tob", 0, 0 },
    { "Default_tob", "Default.tob", 0, 0 },
    { "Dirty_Sides_tob", "Dirty Sides.tob", 0, 0 },
    { "Get_That_Loop_Singing_tob", "Get That Loop Singing.tob", 0, 0 },
    { "Kick_Clip_tob", "Kick Clip.tob", 0, 0 },
    { "Master_Push_tob", "Master Push.tob", 0, 0 },
    { "Mix_Bus_Centre_Focus_tob", "Mix Bus Centre Focus.tob", 0, 0 },
    { "Sample_Revitalised_tob", "Sample Revitalised.tob", 0, 0 },
    { "Smashed_Rooms_tob", "Smashed Rooms.tob", 0, 0 },
    { "Snare_Crack_tob", "Snare Crack.tob", 0, 0 },
    { "Subtle_Tube_Colour_tob", "Subtle Tube Colour.tob", 0, 0 },
    { "Tracking_Drums_tob", "Tracking Drums.tob", 0, 0 },
    { "Very_Excited_Bass_tob", "Very Excited Bass.tob", 0, 0 },
    { "BRASHIVORE_GRID_png", "BRASHIVORE GRID.png", 2470, 1634 },
    { "BRASHIVORE_SLIDER_BLUE_png", "BRASHIVORE_SLIDER_BLUE.png", 80, 78 },
    { "BRASHIVORE_SLIDER_WHITE_png", "BRASHIVORE_SLIDER_WHITE.png", 48, 78 },
    { "BRASHIVORE_BG_png", "BRASHIVORE_BG.png", 1504, 960 },
    { "BRASHIVORE_BG_MONO_png", "BRASHIVORE_BG_MONO.png", 1504, 960 },
    { "BRASHIVORE_KNOB_BLACK_png", "BRASHIVORE_KNOB_BLACK.png", 128, 128 },
    { "brashivore_KNOB_ORANGE_png", "brashivore_KNOB_ORANGE.png", 128, 128 },
    { "BRASHIVORE_KNOB_RED_png", "BRASHIVORE_KNOB_RED.png", 256, 256 },
    { "BRASHIVORE_KNOB_WHITE_png", "BRASHIVORE_KNOB_WHITE.png", 256, 256 },
    { "brashivore_SLIDER_png", "brashivore_SLIDER.png", 80, 48 },
    { "JostBlack_ttf", "JostBlack.ttf", 0, 0 },
    { "MontserratBold_ttf", "MontserratBold.ttf", 0, 0 },
    { "MontserratLight_ttf", "MontserratLight.ttf", 0, 0 },
    { "MontserratMedium_ttf", "MontserratMedium.ttf", 0, 0 },
};
// clang-format on

// The layout every factory file shares, with its own values filled in.
std::string expectedText (const ExpectedPreset& p)
{
    // The order here is the order of the lines in the file, so moving a pair breaks the byte
    // comparison. The pairs only point at the strings of p and are used up before the function
    // returns.
    const std::pair<const char*, const char*> params[] = {
        { "Bypass", "0.0" },          { "Input", "0.0" },       { "Output", "0.0" },
        { "MidVolume", p.midVolume }, { "SideVolume", p.sideVolume }, { "MSPostClip", "0.0" },
        { "SafeLimiterMode", "1.0" }, { "Oversampling", p.oversampling }, { "Ceiling", p.ceiling },
        { "Drive", p.drive },         { "ClipMode", p.clipMode }, { "DualMono", p.dualMono },
        { "OutputHPF", p.outputHpf }, { "OutputLPF", "20000.0" },
    };

    // The text uses plain "\n" and has an empty line after the XML declaration; both count towards
    // the expected bytes.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<BRASHIVOREParams>\n";
    // The first piece has to be a std::string, because two char pointers cannot be added with +.
    for (const auto& [id, value] : params)
        text += std::string ("  <PARAM id=\"") + id + "\" value=\"" + value + "\"/>\n";
    return text + "</BRASHIVOREParams>\n";
}

// Spaces and dots become "_", other characters outside letters, digits and "_"
// are dropped, and a leading digit gets a leading "_".
std::string resourceNameFor (const std::string& fileName)
{
    // For "808 & Bass Smasher.tob" the "&" is dropped but the spaces on both sides stay, which
    // gives "808__Bass_Smasher_tob" with a double underscore, and the leading 8 then makes it
    // "_808__Bass_Smasher_tob".
    std::string name;
    for (const char c : fileName)
    {
        if (c == ' ' || c == '.')
            name += '_';
        else if (std::isalnum ((unsigned char) c) || c == '_')
            name += c;
    }
    // The digit test looks at the finished name, after characters were dropped, and not at the
    // file name. The cast is needed because isdigit is undefined for negative char values.
    if (! name.empty() && std::isdigit ((unsigned char) name[0]))
        name = "_" + name;
    return name;
}

// Reads four bytes with the highest first, as PNG and TrueType store their numbers, whatever the
// byte order of the machine. The bytes 00 00 09 A6 give 9 * 256 + 166 = 2470. The caller has to
// make sure that four bytes are there.
uint32_t bigEndian32 (const char* p)
{
    const auto* b = reinterpret_cast<const uint8_t*> (p);
    // Each byte is widened to uint32_t before the shift. As a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return ((uint32_t) b[0] << 24) | ((uint32_t) b[1] << 16) | ((uint32_t) b[2] << 8) | (uint32_t) b[3];
}
} // namespace

TEST (FactoryPresets, TextsAreByteExactAndFoundUnderTheirResourceNames)
{
    // Fatal on purpose: the loop indexes expectedPresets up to numPresets, so a larger count would
    // read past the table.
    ASSERT_EQ (FactoryPresets::numPresets, 16);

    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto& expected = expectedPresets[i];
        const auto text = expectedText (expected);
        // Checks the expected text against its own byte count first, so a typing error in the
        // table shows up here and not as a mismatch with the embedded file.
        ASSERT_EQ ((int) text.size(), expected.bytes) << expected.fileName;

        const auto& preset = FactoryPresets::get (i);
        EXPECT_STREQ (preset.fileName, expected.fileName);
        EXPECT_EQ (std::string (preset.data, (size_t) preset.size), text) << expected.fileName;

        // Starts at -1 so that the length used below has to come from the lookup.
        int size = -1;
        const auto* data = findEmbeddedResource (expectedTable[i].resourceName, size);
        ASSERT_NE (data, nullptr) << expectedTable[i].resourceName;
        EXPECT_EQ (std::string (data, (size_t) size), text) << expected.fileName;

        // The lookup ignores case and has to return the address of the table entry itself; an
        // equal copy would not pass.
        EXPECT_EQ (FactoryPresets::findByFileName (juce::String (expected.fileName).toUpperCase()), &preset);
    }
}

TEST (EmbeddedResources, TableHasThirtyNamedEntriesInOrder)
{
    ASSERT_EQ (EmbeddedResources::numResources, 30);

    for (int i = 0; i < EmbeddedResources::numResources; ++i)
    {
        EXPECT_STREQ (EmbeddedResources::resourceName (i), expectedTable[i].resourceName) << i;
        EXPECT_STREQ (EmbeddedResources::originalFileName (i), expectedTable[i].fileName) << i;
        // Checks the expected table itself: its two name columns have to agree under the naming
        // rule.
        EXPECT_EQ (resourceNameFor (expectedTable[i].fileName), expectedTable[i].resourceName) << i;
    }

    // Indexes one past the end and below 0 give null instead of reading outside the table.
    EXPECT_EQ (EmbeddedResources::resourceName (30), nullptr);
    EXPECT_EQ (EmbeddedResources::originalFileName (-1), nullptr);
}

TEST (EmbeddedResources, LookupNeedsTheExactResourceName)
{
    int size = -1;
    EXPECT_NE (findEmbeddedResource ("Default_tob", size), nullptr);
    EXPECT_EQ (size, 608);

    // Names that are close but wrong: the original file name with its dot, other case, empty, a
    // trailing space and a null pointer.
    const struct
    {
        const char* name;
    } misses[] = { { "Default.tob" }, { "default_tob" }, { "" }, { "Default_tob " }, { nullptr },
                   // Same hash as "Default_tob" ('D','e' -> 'E','F' keeps 31 * a + b): must not match.
                   { "EFfault_tob" } };

    // Keeps the last miss meaningful. With the multiplier 31, "De" gives 31 * 68 + 101 = 2209 and
    // "EF" gives 31 * 69 + 70 = 2209. If the hash changes and the two names no longer collide, the
    // test stops here, since the miss would no longer show that names are compared after the hash.
    ASSERT_EQ (EmbeddedResources::hashName ("EFfault_tob"), EmbeddedResources::hashName ("Default_tob"));

    for (const auto& m : misses)
    {
        // Reset in each round, so the 0 expected below must have been written by the failed
        // lookup.
        size = -1;
        EXPECT_EQ (findEmbeddedResource (m.name, size), nullptr) << (m.name != nullptr ? m.name : "(null)");
        EXPECT_EQ (size, 0);
    }

    size = -1;
    // Unlike findEmbeddedResource, the lookup by original file name ignores case. 651 is the size
    // of "Kick Clip.tob" in expectedPresets.
    EXPECT_NE (EmbeddedResources::findByOriginalFileName ("kick clip.TOB", size), nullptr);
    EXPECT_EQ (size, 651);
}

// Needs the artwork and typefaces in resources/: fails until they are all there.
TEST (EmbeddedResources, ImagesAndTypefacesAreEmbeddedWithTheirKinds)
{
    // Starts behind the preset entries, whose bytes the FactoryPresets test compares in full.
    for (int i = EmbeddedResources::numPresetResources; i < EmbeddedResources::numResources; ++i)
    {
        const auto& e = expectedTable[i];
        int size = 0;
        const auto* data = findEmbeddedResource (e.resourceName, size);
        ASSERT_NE (data, nullptr) << e.resourceName << " is missing";

        if (e.width > 0)
        {
            // PNG signature, then the IHDR chunk with width and height.
            ASSERT_GE (size, 24) << e.resourceName;
            // The 24 bytes required above are the 8-byte signature, the chunk length, the chunk
            // type, the width and the height, with 4 bytes for each of the last four. None of the
            // reads below goes further.
            EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << e.resourceName;
            // Offset 12 skips the signature and the 4-byte chunk length.
            EXPECT_EQ (std::memcmp (data + 12, "IHDR", 4), 0) << e.resourceName;
            EXPECT_EQ (bigEndian32 (data + 16), (uint32_t) e.width) << e.resourceName;
            EXPECT_EQ (bigEndian32 (data + 20), (uint32_t) e.height) << e.resourceName;
        }
        else
        {
            // 12 bytes is the fixed header of a TrueType file, before its list of tables.
            ASSERT_GE (size, 12) << e.resourceName;
            const auto tag = bigEndian32 (data);
            // Both tags stand for TrueType outlines. An OpenType font with CFF outlines starts
            // with "OTTO" and fails here.
            EXPECT_TRUE (tag == 0x00010000u || tag == 0x74727565u /* true */) << e.resourceName;
        }
    }
}
