#pragma once

#include <juce_core/juce_core.h>

#include <map>

class SlotStore;

// The parameter values a slot was loaded or saved with, for display, read
// without touching the live parameters. Until the editor exists this is a free
// function of the slot store; the editor stores the result in its per-slot cache.
using SlotParamValues = std::map<juce::String, float>;

// The values of slot (0 or less for A, else B), decoded from its baseline as
// BaselineBlob::readForDisplay does. A slot without a baseline: when active,
// its live values are committed as its baseline first; when inactive, its
// stored snapshot is shown (as normalised values) and nothing is committed, so
// the slot does not turn up modified when it is selected later.
SlotParamValues extractSlotParamValues (SlotStore& slots, int slot);
