/*
 * Builds the parameter layout and defines how values convert to and from the host's 0..1 position
 * and to and from text. The position curves come in inverse pairs made of segments that meet at
 * shared break points, so a change to one function needs the matching change in its partner. The
 * text functions and parsers pair up likewise, down to the value that stands for "Off". create
 * hands them to the parameters, which call them later.
 */
#include "engine/ParameterLayout.h"
#include "engine/ParameterIds.h"

#include <cmath>

namespace ParameterLayout
{
namespace
{
// Natural logs of 4 and 5, the ratios spanned by the exponential upper parts of the filter curves:
// 5000 to 20000 Hz and 100 to 500 Hz.
constexpr float ln4 = 1.3862943611198906f;
constexpr float ln5 = 1.6094379124341003f;

float clamp01 (float p) { return juce::jlimit (0.0f, 1.0f, p); }

// Rounds to the nearest whole number, halves to the even neighbour.
float roundHalfEven (float v) { return std::nearbyint (v); }

bool isOff (const juce::String& text) { return text.trim().equalsIgnoreCase ("off"); }

// Takes an optional leading sign, digits and at most one point: "-.5" passes, while "1e3", "1 2"
// and a lone "." fail.
bool isStrictDecimal (const juce::String& s)
{
    if (s.isEmpty())
        return false;
    int digits = 0, points = 0;
    for (int i = 0; i < s.length(); ++i)
    {
        const auto c = s[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
        {
            if (++points > 1)
                return false;
        }
        else if ((c == '+' || c == '-') && i == 0)
            continue;
        else
            return false;
    }
    return digits > 0;
}

// The lambdas ignore the limits JUCE passes in, so start and end must agree with the constants
// inside the two functions.
juce::NormalisableRange<float> customRange (float start, float end, float (*fromNorm) (float), float (*toNorm) (float))
{
    return { start, end,
             [fromNorm] (float, float, float p) { return fromNorm (p); },
             [toNorm] (float, float, float v) { return toNorm (v); } };
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, juce::NormalisableRange<float> range,
                                                      float defaultValue, const char* label,
                                                      juce::String (*toText) (float), float (*fromText) (const juce::String&))
{
    // The ignored int is JUCE's maximum text length, so long texts are not shortened here.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (label)
                          .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                          .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id }, name, range, defaultValue, attributes);
}

// JUCE's bool parameter keeps whatever normalised value a host sets (0.121) and
// reports it back, while it means, and the state stores, only on or off: a saved
// and restored 0.121 comes back as 0. Reporting the value it means keeps the two
// in step.
class SnappedBoolParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id }, name, choices, defaultIndex);
}
} // namespace

// The lower half of the travel covers 36 dB and the upper half the top 12: 0.25 gives 72 * 0.25 -
// 48 = -30 dB, 0.75 gives -6 dB. Both formulas give -12 dB at 0.5, so the curve has no jump.
float ceilingFromNormalised (float p)
{
    p = clamp01 (p);
    return p <= 0.5f ? 72.0f * p - 48.0f : 24.0f * (p - 0.5f) - 12.0f;
}

// Inverse of the above: -30 dB gives 18 * 0.5 / 36 = 0.25.
float ceilingToNormalised (float v)
{
    v = juce::jlimit (-48.0f, 0.0f, v);
    return v <= -12.0f ? (v + 48.0f) * 0.5f / 36.0f : (v + 12.0f) * 0.5f / 12.0f + 0.5f;
}

// The lowest 0.005 of the travel runs from -61 to -60 dB and holds the "Off" zone; the rest climbs
// to 0 dB at the middle and 12 dB at the top, so 0.75 gives 6 dB.
float midSideFromNormalised (float p)
{
    p = clamp01 (p);
    if (p <= 0.005f)
        return p / 0.005f - 61.0f;
    if (p <= 0.5f)
        return (p - 0.005f) * 60.0f / 0.495f - 60.0f;
    return (p - 0.5f) * 24.0f;
}

float midSideToNormalised (float v)
{
    v = juce::jlimit (-61.0f, 12.0f, v);
    if (v <= -60.0f)
        return (v + 61.0f) * 0.005f;
    // The limits keep rounding from pushing a result over a break point, where the inverse would
    // use another segment's formula.
    if (v <= 0.0f)
        return juce::jlimit (0.005f, 0.5f, (v + 60.0f) * 0.495f / 60.0f + 0.005f);
    return juce::jlimit (0.5f, 1.0f, v * 0.5f / 12.0f + 0.5f);
}

// Linear from 0 to 5 Hz, then linear to 100 Hz at the middle, then exponential: 0.75 gives 100 *
// sqrt (5), about 224 Hz.
float highPassFromNormalised (float p)
{
    p = clamp01 (p);
    if (p <= 0.005f)
        return 5.0f * p / 0.005f;
    if (p <= 0.5f)
        return (p - 0.005f) * 95.0f / 0.495f + 5.0f;
    return 100.0f * std::exp ((p - 0.5f) * 2.0f * ln5);
}

float highPassToNormalised (float v)
{
    v = juce::jlimit (0.0f, 500.0f, v);
    if (v <= 5.0f)
        return 0.005f * v / 5.0f;
    if (v <= 100.0f)
        return juce::jlimit (0.005f, 0.5f, (v - 5.0f) * 0.495f / 95.0f + 0.005f);
    return juce::jlimit (0.5f, 1.0f, std::log (v / 100.0f) / ln5 * 0.5f + 0.5f);
}

// Linear from 5 to 5000 Hz over the lower half, then two octaves up to 20000 Hz at 0.995, and flat
// from there on. Halfway up the exponential part, 0.7475 gives 10000 Hz.
float lowPassFromNormalised (float p)
{
    p = clamp01 (p);
    if (p >= 0.995f)
        return 20000.0f;
    if (p <= 0.5f)
        return 2.0f * 4995.0f * p + 5.0f;
    return 5000.0f * std::exp ((p - 0.5f) / 0.495f * ln4);
}

float lowPassToNormalised (float v)
{
    v = juce::jlimit (5.0f, 20000.0f, v);
    // The flat top has many positions for one value; this picks 1.0, and from the same 19999 Hz at
    // which the text turns to "Off".
    if (v >= 19999.0f)
        return 1.0f;
    if (v <= 5000.0f)
        return juce::jlimit (0.0f, 0.5f, (v - 5.0f) * 0.5f / 4995.0f);
    return juce::jlimit (0.5f, 0.995f, std::log (v / 5000.0f) / ln4 * 0.495f + 0.5f);
}

juce::String formatDecibels (float value)
{
    auto text = juce::String (value, 2);
    // A small negative value such as -0.003 rounds to "-0.00"; the sign is dropped.
    if (text == "-0.00")
        text = "0.00";
    return text + " dB";
}

// The switch to "Off" lies midway through the bottom segment, so -60.3 still shows as "-60.30 dB".
juce::String midSideText (float value) { return value <= -60.5f ? juce::String ("Off") : formatDecibels (value); }

juce::String highPassText (float value)
{
    // Slightly under 5, so that rounding error at the 5 Hz break point does not turn the text to
    // "Off".
    if (value < 4.999f)
        return "Off";
    return juce::String ((int) roundHalfEven (value)) + " Hz";
}

juce::String lowPassText (float value)
{
    if (value >= 19999.0f)
        return "Off";
    return juce::String ((int) roundHalfEven (value)) + " Hz";
}

juce::String boolText (bool value) { return value ? "On" : "Off"; }

// Strips one unit and a percent sign, then insists on a plain number: "1.5 kHz" gives 1.5 * 1000 =
// 1500. Text it cannot read gives 0, and the result is not limited to any parameter's range.
float parseParameterText (const juce::String& input)
{
    auto text = input.trim();
    double scale = 1.0;

    struct Suffix { const char* text; double scale; };
    // Longer endings come first: were "hz" tried before "khz", "2 kHz" would be left as "2 k",
    // fail the number test and read as 0.
    static constexpr Suffix suffixes[] { { "khz", 1000.0 }, { "k", 1000.0 }, { "hz", 1.0 }, { "db", 1.0 } };
    for (const auto& suffix : suffixes)
    {
        if (text.endsWithIgnoreCase (suffix.text))
        {
            text = text.dropLastCharacters ((int) std::strlen (suffix.text)).trim();
            scale = suffix.scale;
            break;
        }
    }

    // Only the sign is removed, without scaling: "50%" reads as 50.
    if (text.endsWithChar ('%'))
        text = text.dropLastCharacters (1).trim();

    if (! isStrictDecimal (text))
        return 0.0f;

    const double value = text.getDoubleValue();
    if (! std::isfinite (value))
        return 0.0f;
    return (float) (value * scale);
}

// In these three parsers "off" becomes the end of the range that the matching text function shows
// as "Off", so the text survives a round trip.
float parseMidSideText (const juce::String& text) { return isOff (text) ? -61.0f : parseParameterText (text); }
float parseHighPassText (const juce::String& text) { return isOff (text) ? 0.0f : parseParameterText (text); }
float parseLowPassText (const juce::String& text) { return isOff (text) ? 20000.0f : parseParameterText (text); }

// Whatever is not one of these three words, empty text included, reads as off.
bool parseBoolText (const juce::String& input)
{
    const auto text = input.trim();
    return text.equalsIgnoreCase ("on") || text.equalsIgnoreCase ("true") || text == "1";
}

juce::AudioProcessorValueTreeState::ParameterLayout create()
{
    using Group = juce::AudioProcessorParameterGroup;
    namespace id = ParamIds;

    const juce::NormalisableRange<float> gainRange (-24.0f, 24.0f);

    auto bypass = std::make_unique<SnappedBoolParameter> (
        juce::ParameterID { id::bypass }, "Bypass", false,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction ([] (bool v, int) { return boolText (v); })
            .withValueFromStringFunction ([] (const juce::String& t) { return parseBoolText (t); }));

    // The order of creation differs from that in ParamIds: bypass is first here and last there, so
    // an index into one list must not be used for the other.
    auto general = std::make_unique<Group> ("general", "General", "/",
        std::move (bypass),
        makeFloat (id::input, "In", gainRange, 0.0f, "dB", formatDecibels, parseParameterText),
        makeFloat (id::output, "Out", gainRange, 0.0f, "dB", formatDecibels, parseParameterText),
        makeFloat (id::midVolume, "Mid", customRange (-61.0f, 12.0f, midSideFromNormalised, midSideToNormalised), 0.0f, "dB", midSideText, parseMidSideText),
        makeFloat (id::sideVolume, "Side", customRange (-61.0f, 12.0f, midSideFromNormalised, midSideToNormalised), 0.0f, "dB", midSideText, parseMidSideText));

    // The last argument is a position in the choice list, counted from 0, so reordering a list
    // also changes its default.
    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/",
        makeChoice (id::msPostClip, "M/S Positioning", msPositionChoices, 0),
        makeChoice (id::safeLimiterMode, "Limiter Mode", safeLimiterChoices, 1),
        makeChoice (id::oversampling, "Oversampling", oversamplingChoices, 0));

    auto clipping = std::make_unique<Group> ("clipping", "Clipping", "/",
        makeFloat (id::ceiling, "Ceiling", customRange (-48.0f, 0.0f, ceilingFromNormalised, ceilingToNormalised), 0.0f, "dB", formatDecibels, parseParameterText),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id::drive }, "Drive", juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 0.0f),
        makeChoice (id::clipMode, "Mode", clipModeChoices, 0),
        makeChoice (id::dualMono, "Channel Mode (ignored in mono)", dualMonoChoices, 0));

    // Each filter defaults to the end of its range that reads "Off": 0 Hz for the high-pass, 20000
    // Hz for the low-pass.
    auto eq = std::make_unique<Group> ("eq", "EQ", "/",
        makeFloat (id::outputHpf, "HPF", customRange (0.0f, 500.0f, highPassFromNormalised, highPassToNormalised), 0.0f, "Hz", highPassText, parseHighPassText),
        makeFloat (id::outputLpf, "LPF", customRange (5.0f, 20000.0f, lowPassFromNormalised, lowPassToNormalised), 20000.0f, "Hz", lowPassText, parseLowPassText));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (general), std::move (advanced), std::move (clipping), std::move (eq));
    return layout;
}
} // namespace ParameterLayout
