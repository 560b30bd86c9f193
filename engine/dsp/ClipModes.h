#pragma once

#include <array>

// The clip characters, in "ClipMode" choice order. Every count, table and
// choice list indexed by clip mode takes its size from here.
namespace ClipModes
{
constexpr int count = 10;

constexpr std::array names { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };
static_assert (names.size() == count, "one name per clip mode");

// A mode index held to the valid range.
constexpr int clamp (int mode) noexcept { return mode < 0 ? 0 : (mode > count - 1 ? count - 1 : mode); }
} // namespace ClipModes
