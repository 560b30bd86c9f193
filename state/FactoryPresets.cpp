// The factory presets shipped inside the plug-in. The texts are installed byte
// for byte, so the installer can tell an untouched file from an edited one by
// comparing contents: do not reformat them. Escaped line feeds (not raw strings)
// keep them exact whatever line endings a checkout uses.
#include "state/FactoryPresets.h"

namespace
{
// clang-format off
constexpr const char preset00[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-2.265186309814453\"/>\n"
    "  <PARAM id=\"Drive\" value=\"49.95999908447266\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"6.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "808 Juice.tob". It differs from preset00 only in Drive, 9.74 against 49.96, and in
// ClipMode, 2 against 6; the Ceiling is the same digit for digit. Changing a single byte here
// makes every installed copy differ, so the next full installation writes that file again.
constexpr const char preset01[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-2.265186309814453\"/>\n"
    "  <PARAM id=\"Drive\" value=\"9.739999771118164\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"2.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "A Taste Of Diode.tob". The long fractions are 32-bit floats printed in full:
// 14.65999984741211 is the float nearest to 14.66. Shortening it would give the same float when
// parsed, yet it would change the bytes and make installed copies count as different.
constexpr const char preset02[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-2.265186309814453\"/>\n"
    "  <PARAM id=\"Drive\" value=\"14.65999984741211\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"4.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "A Taste Of Tube.tob". It is preset02 with ClipMode 2 in place of 4 and nothing else
// changed, so the two can be compared by clip mode alone. To keep that true, a new Drive or
// Ceiling has to go into both.
constexpr const char preset03[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-2.265186309814453\"/>\n"
    "  <PARAM id=\"Drive\" value=\"14.65999984741211\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"2.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Default.tob", which the first pass overwrites even when it exists, so edits to that
// file do not last. Ceiling, Drive and ClipMode are all 0 here, as in no other preset. The two
// values that are not zero, SafeLimiterMode 1 and OutputLPF 20000, are the same in all sixteen.
constexpr const char preset04[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Drive\" value=\"0.0\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"0.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

constexpr const char preset05[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"2.045436859130859\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-1.03593635559082\"/>\n"
    "  <PARAM id=\"Drive\" value=\"14.67999935150146\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"4.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Get That Loop Singing.tob". It is the first in the table with Oversampling 2 and
// DualMono 1. Switches and choices are written as decimals like the continuous values, "2.0" and
// not "2", and a new preset should follow that form. Its Ceiling of -0.52 is the closest to zero
// after the default preset.
constexpr const char preset06[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"1.229062557220459\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.5235013961791992\"/>\n"
    "  <PARAM id=\"Drive\" value=\"50.36999893188477\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"4.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"1.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Kick Clip.tob". OutputHPF is 99.61915588378906, a value that presets 12 and 15 repeat
// digit for digit; the other thirteen have 0.0 there. It is also the one preset with ClipMode 3,
// so a change to that mode is heard here and in no other factory preset.
constexpr const char preset07[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9907464981079102\"/>\n"
    "  <PARAM id=\"Drive\" value=\"25.1299991607666\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"3.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"99.61915588378906\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Master Push.tob". Ceiling and Drive are the same as in preset09, digit for digit. The
// two part ways in SideVolume, 0.96 here and 0 there, in MidVolume, and in ClipMode, 6 here and 1
// there.
constexpr const char preset08[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.9631862640380859\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9909353256225586\"/>\n"
    "  <PARAM id=\"Drive\" value=\"9.949999809265137\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"6.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Mix Bus Centre Focus.tob". It is the only preset with a MidVolume other than 0, at
// 1.99, and the only one with ClipMode 1. That makes it the one to load when checking that a
// stored MidVolume comes back, since the others would look right even if the value were lost.
constexpr const char preset09[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"1.986937522888184\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9909353256225586\"/>\n"
    "  <PARAM id=\"Drive\" value=\"9.949999809265137\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Sample Revitalised.tob". It shares SideVolume 1.229062557220459, Oversampling 2 and
// DualMono 1 with preset06 and differs in Ceiling, Drive and ClipMode. Lookups ignore case but not
// spelling, so the British "s" in the name must stay the same in the table and in the first-pass
// list.
constexpr const char preset10[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"1.229062557220459\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9903745651245117\"/>\n"
    "  <PARAM id=\"Drive\" value=\"20.02000045776367\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"2.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"1.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Smashed Rooms.tob", the outer edge of the set: the highest Drive at 89.64, the lowest
// Ceiling at -4.02 and the highest ClipMode at 9. Narrowing any of those parameter ranges has to
// take this preset into account. Across the table ClipMode runs from 0 to 9 with 7 unused.
constexpr const char preset11[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-4.016439914703369\"/>\n"
    "  <PARAM id=\"Drive\" value=\"89.63999938964844\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"9.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"1.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Snare Crack.tob". It is built like preset07, with the same OutputHPF and no
// oversampling, but Drive is about twice as high, 49.63 against 25.13. Ceiling moves slightly,
// from -0.991 to -0.976, and ClipMode is 5, which no other preset uses.
constexpr const char preset12[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9761209487915039\"/>\n"
    "  <PARAM id=\"Drive\" value=\"49.62999725341797\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"5.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"99.61915588378906\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Subtle Tube Colour.tob". Drive 5.12 is the lowest apart from the default preset's 0,
// about a third of the 14.66 in preset03, which uses the same ClipMode 2. Presets 01, 10 and 14
// use that mode too, so a change to it alters five factory sounds.
constexpr const char preset13[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-1.038376808166504\"/>\n"
    "  <PARAM id=\"Drive\" value=\"5.119999885559082\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"2.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Tracking Drums.tob". It is close to preset10, with the same Oversampling and ClipMode
// and a Drive of 20.44 against 20.02. It leaves SideVolume at 0 and DualMono off, though, so the
// two must not be merged.
constexpr const char preset14[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"2.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-0.9890642166137695\"/>\n"
    "  <PARAM id=\"Drive\" value=\"20.43999862670898\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"2.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// Becomes "Very Excited Bass.tob", with the second highest Drive, 69.83, the second lowest
// Ceiling, -2.98, and the only ClipMode 8. The number in the array name is also the row in the
// table below, so inserting a preset in the middle shifts the names after it.
constexpr const char preset15[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "\n"
    "<BRASHIVOREParams>\n"
    "  <PARAM id=\"Bypass\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Input\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Output\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MidVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SideVolume\" value=\"0.0\"/>\n"
    "  <PARAM id=\"MSPostClip\" value=\"0.0\"/>\n"
    "  <PARAM id=\"SafeLimiterMode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"Oversampling\" value=\"0.0\"/>\n"
    "  <PARAM id=\"Ceiling\" value=\"-2.97824764251709\"/>\n"
    "  <PARAM id=\"Drive\" value=\"69.83000183105469\"/>\n"
    "  <PARAM id=\"ClipMode\" value=\"8.0\"/>\n"
    "  <PARAM id=\"DualMono\" value=\"0.0\"/>\n"
    "  <PARAM id=\"OutputHPF\" value=\"99.61915588378906\"/>\n"
    "  <PARAM id=\"OutputLPF\" value=\"20000.0\"/>\n"
    "</BRASHIVOREParams>\n";

// clang-format on

constexpr FactoryPresets::Entry entries[] = {
    { "808 & Bass Smasher.tob", preset00, sizeof (preset00) - 1 },
    { "808 Juice.tob", preset01, sizeof (preset01) - 1 },
    { "A Taste Of Diode.tob", preset02, sizeof (preset02) - 1 },
    { "A Taste Of Tube.tob", preset03, sizeof (preset03) - 1 },
    { "Default.tob", preset04, sizeof (preset04) - 1 },
    { "Dirty Sides.tob", preset05, sizeof (preset05) - 1 },
    { "Get That Loop Singing.tob", preset06, sizeof (preset06) - 1 },
    { "Kick Clip.tob", preset07, sizeof (preset07) - 1 },
    { "Master Push.tob", preset08, sizeof (preset08) - 1 },
    { "Mix Bus Centre Focus.tob", preset09, sizeof (preset09) - 1 },
    { "Sample Revitalised.tob", preset10, sizeof (preset10) - 1 },
    { "Smashed Rooms.tob", preset11, sizeof (preset11) - 1 },
    { "Snare Crack.tob", preset12, sizeof (preset12) - 1 },
    { "Subtle Tube Colour.tob", preset13, sizeof (preset13) - 1 },
    { "Tracking Drums.tob", preset14, sizeof (preset14) - 1 },
    { "Very Excited Bass.tob", preset15, sizeof (preset15) - 1 },
};

// Stops the build when a row is added or removed without changing numPresets, which get() relies
// on for its bounds. A new preset therefore needs its text, its row and a higher count. Each row
// takes one off sizeof, because the array also holds the closing null, which must not end up in
// the installed file.
static_assert (sizeof (entries) / sizeof (entries[0]) == FactoryPresets::numPresets);
} // namespace

// Returns a reference into the constant table, which lives as long as the plug-in is loaded, so
// callers may keep it and must not free anything.
const FactoryPresets::Entry& FactoryPresets::get (int index) noexcept
{
    jassert (index >= 0 && index < numPresets);
    // The assertion above acts only in debug builds. In a release build the index is clamped, so
    // -1 gives row 0 and 16 gives row 15, and a bad index never reads outside the table.
    return entries[juce::jlimit (0, numPresets - 1, index)];
}

// Needs the extension: "kick clip.TOB" finds "Kick Clip.tob", but "Kick Clip" finds nothing.
// Unlike get(), an unknown name is an ordinary outcome here, so callers must test for nullptr.
const FactoryPresets::Entry* FactoryPresets::findByFileName (const juce::String& fileName) noexcept
{
    // A linear search over sixteen rows. Two names that differ only in case would make the later
    // row unreachable.
    for (const auto& e : entries)
        if (fileName.equalsIgnoreCase (e.fileName))
            return &e;
    return nullptr;
}
