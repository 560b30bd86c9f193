#pragma once

#include <juce_graphics/juce_graphics.h>

// The few places where JUCE 7 and JUCE 8 differ for this plug-in's UI. Every
// other file calls these instead of testing the version itself.
namespace Tobrek::ui::compat
{
// A font bound to `face` at `height`. JUCE 7 has no FontOptions, and there
// withStyle, boldened, setBold and setTypefaceName drop an embedded typeface,
// so fonts made here must only be changed through withHeight.
inline juce::Font fontWithTypeface (const juce::Typeface::Ptr& face, const juce::String& familyName,
                                    bool bold, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (familyName, height, bold ? juce::Font::bold : juce::Font::plain)
                           .withTypeface (face));
#else
    juce::ignoreUnused (familyName, bold);
    if (face == nullptr)
        return juce::Font (height);
    return juce::Font (face).withHeight (height);
#endif
}
} // namespace Tobrek::ui::compat
