#pragma once

#include <juce_core/juce_core.h>

namespace TobDialog
{
// What a dialog's text field takes from outside (the clipboard, typing): at
// most maxChars characters of text, without control characters. Tabs become
// blanks; line breaks ("\r\n", "\r", "\n", U+2028, U+2029) become "\n" when
// keepLineBreaks is set, else blanks; every other C0 or C1 control character
// and DEL is dropped. Only as much of text is read as the result needs, so a
// huge clipboard costs no more than maxChars. maxChars of 0 or less gives "".
juce::String sanitisePastedText (const juce::String& text, int maxChars, bool keepLineBreaks);
} // namespace TobDialog
