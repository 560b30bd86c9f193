#pragma once

// The level floors every part of the plug-in shares: the chain, the meter block
// and the editor's meters.
namespace Decibels
{
// Silence: peak meters rest here, and a level at or below it is a gain of 0.
constexpr float silenceDb = -100.0f;

// Deepest gain reduction the chain reports and the meters show.
constexpr float gainReductionFloorDb = -60.0f;
} // namespace Decibels
