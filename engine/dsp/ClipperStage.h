#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/ClipCurves.h"
#include "engine/dsp/ClipEngineParams.h"
#include "engine/dsp/Decibels.h"
#include "engine/dsp/DeveloperValues.h"
#include "engine/dsp/LinearSmoother.h"

#include <array>

// The clip stage: normalises each sample to the ceiling, follows its level and
// slew, runs the chosen clip curve with its drive-dependent emphasis, loudness
// compensation and mode output high-pass, scales back to the ceiling and
// reports the peak reduction. Runs at the clip rate (host rate times the
// oversampling factor). Audio thread only; nothing here allocates.
class ClipperStage
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numModes = ClipCurves::numModes;

    // Level detector and DC blocker time constants, seconds.
    static constexpr double attackSeconds = 0.002;
    static constexpr double releaseSeconds = 0.08;
    static constexpr double dcSeconds = 0.0045;

    // Low cuts around the curve (developer values, Hz).
    static constexpr float lowCutMaxHz = 500.0f;
    static constexpr float lowCutMinHz = 5.0f;
    static constexpr float lowCutActiveHz = 4.999f;
    static constexpr float lowCutPrepareHz = 20.0f;
    static constexpr double lowCutQ = 0.707;
    static constexpr float lowCutValueTolerance = 0.01f;

    // Mode output high-pass and its crossfade between state sets.
    static constexpr float modeHighPassHz = 15.0f;
    static constexpr double modeHighPassQ = 0.707;
    static constexpr float wetRampSeconds = 0.03f;
    static constexpr float crossfadeSeconds = 0.004f;

    // Emphasis filters.
    static constexpr int emphasisInterval = 32;       // host-rate samples between redesigns
    static constexpr int coefficientRun = 64;         // host samples whose coefficients are looked up together
    static constexpr float emphasisRateTolerance = 0.5f;
    static constexpr float emphasisGainTolerance = 0.001f;
    static constexpr float emphasisCutoffTolerance = 0.5f;
    static constexpr float emphasisMaxFreq = 20000.0f;
    static constexpr float tapeCutoffAtFull = 10000.0f;
    static constexpr float tapeMinCutoff = 20.0f;
    static constexpr double tapeLowPassQ = 0.707;
    static constexpr float minFilterFreq = 5.0f;
    static constexpr float minPeakQ = 0.05f;
    // Far beyond what the developer page can reach (16 dB); keeps absurd EQ values finite.
    static constexpr float maxEmphasisGainDb = 60.0f;

    static constexpr float rateTolerance = 0.5f;      // Hz, for redesigns on a rate change
    static constexpr float maxFilterShare = 0.45f;    // highest cutoff as a share of the rate
    static constexpr float slewReferenceRate = 44100.0f;
    static constexpr int maxSlewSpacing = 4;
    static constexpr float minCeiling = 1.0e-7f;
    // Normalised input beyond this is held there so no filter state can overflow.
    static constexpr float maxNormalisedInput = 1.0e6f;
    static constexpr float grFloorDb = Decibels::gainReductionFloorDb;

    struct EmphasisBand
    {
        float gainDb, freq, q;
    };
    struct EmphasisDesign
    {
        EmphasisBand peak1, peak2;
    };
    // Emphasis per clip mode; gains are dB per unit of emphasis amount and of the mode's EQ value.
    // Rows as written here; the assert below ties them to the clip modes.
    static constexpr std::array<EmphasisDesign, 10> emphasisTable { {
        { { 0.8f, 2800.0f, 0.65f }, { 0.0f, 1000.0f, 0.707f } },   // Hard
        { { 0.0f, 1000.0f, 0.707f }, { -0.4f, 9000.0f, 0.65f } },  // Soft
        { { 1.55f, 1500.0f, 0.5f }, { 0.0f, 1000.0f, 0.707f } },   // Tube
        { { 2.1f, 100.0f, 0.5f }, { -1.3f, 10000.0f, 0.5f } },     // Tape
        { { 1.8f, 1400.0f, 0.45f }, { 0.9f, 3500.0f, 0.55f } },    // Diode
        { { 2.2f, 1900.0f, 0.3f }, { 0.0f, 1000.0f, 0.707f } },    // FET
        { { 2.4f, 80.0f, 0.5f }, { 0.0f, 1000.0f, 0.707f } },      // Iron
        { { 1.4f, 3200.0f, 0.55f }, { -0.6f, 30.0f, 0.7f } },      // Console
        { { 3.2f, 94.0f, 0.3f }, { 2.8f, 5000.0f, 0.4f } },        // Exciter
        { { 2.4f, 1100.0f, 0.2f }, { 0.0f, 1000.0f, 0.707f } },    // Crush
    } };
    static_assert (emphasisTable.size() == numModes, "one emphasis design per clip mode");

    // Modes whose output passes the 15 Hz high-pass ("Diode", "FET", "Iron", "Crush");
    // only changes between two of them are crossfaded.
    static bool usesModeHighPass (int mode) noexcept;
    static float modeWetAmount (int mode) noexcept { return usesModeHighPass (mode) ? 1.0f : 0.0f; }

    // Slew is measured against the sample n steps back so it reads alike at every rate.
    static int slewSpacing (float rate) noexcept;
    static float slewScale (float rate) noexcept;

    // Whole setup from preparation: clears every state, designs the four low-cut
    // biquads as high-passes at min(0.45 * clipRate, 20) Hz, then setupModeFilters.
    void prepare (float clipRate, int clipMode);
    // Clears curve, emphasis, low-cut, detector and slew states, forgets the
    // emphasis designs, zeroes the gain reductions and sets the mode filters up again.
    void reset (float clipRate);
    // A clip mode change: curve, emphasis, detector and slew states cleared, every
    // cached clip design recomputed at the next block.
    void resetModeState();
    // Mode output high-passes (both state sets, both channels), wet smoothers and
    // crossfade, for the current clip mode.
    void setupModeFilters (float clipRate);

    void setClipMode (int mode) noexcept { clipMode = ClipCurves::clampMode (mode); }
    int getClipMode() const noexcept { return clipMode; }

    // One block of factor * hostLength samples per channel (1 or 2 channels), in
    // place. ceiling, drive and compensation hold at least hostLength host-rate
    // values; compensation is written here.
    void process (float* const* channels, int numChannels, int factor, int hostLength, float clipRate,
                  const float* ceiling, const float* drive, float* compensation, bool dualMono,
                  const DeveloperSnapshot& dev) noexcept;

    float getGainReductionDbL() const noexcept { return grDbL; }
    float getGainReductionDbR() const noexcept { return grDbR; }

    // Emphasis biquads of both channels for this mode, amount (0..1) and rate;
    // nothing happens while the inputs match the cached ones.
    void designModeEmphasis (int mode, float amount, float rate) noexcept;
    // Mode output high-pass with wet and crossfade smoothing.
    float processModeBiquads (float x, int channel) noexcept;
    // Peaking 1 and 2 and, for "Tape", its low-pass.
    float processEmphasis (float v, int channel, bool withTapeLowPass) noexcept;

    // Introspection for tests and the developer page.
    bool isModeCrossfading() const noexcept { return crossfading; }
    int getCrossfadeRemaining() const noexcept { return crossfadeRemaining; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    int getActiveHighPassSet() const noexcept { return activeSet; }
    float getWetAmount (int channel) const noexcept { return chans[(size_t) channel].wet.current; }
    float getEnvelope (int channel) const noexcept { return chans[(size_t) channel].envelope; }
    float getLastSlew (int channel) const noexcept { return chans[(size_t) channel].lastSlew; }
    float getTapeCutoff() const noexcept { return emphasisCutoff; }
    float getEmphasisGain1() const noexcept { return emphasisGain1; }
    float getEmphasisGain2() const noexcept { return emphasisGain2; }
    const Biquad& getPeak1 (int channel) const noexcept { return chans[(size_t) channel].peak1; }
    const Biquad& getPeak2 (int channel) const noexcept { return chans[(size_t) channel].peak2; }
    const Biquad& getTapeLowPass (int channel) const noexcept { return chans[(size_t) channel].tapeLowPass; }
    const Biquad& getLowCut (int channel, bool post) const noexcept
    {
        return post ? chans[(size_t) channel].postLowCut : chans[(size_t) channel].preLowCut;
    }
    const ClipCurves& getCurves() const noexcept { return curves; }
    // The clip curves call the C library's tanh instead of FastTanh: the
    // reference that FastTanh's effect on the output is measured against.
    void setExactTanh (bool exact) noexcept { curves.setExactTanh (exact); }

private:
    struct Channel
    {
        Biquad preLowCut, postLowCut;
        Biquad peak1, peak2, tapeLowPass;
        std::array<Biquad, 2> modeHighPass; // state sets A and B
        LinearSmoother wet, crossfade;
        float envelope = 0.0f;
        std::array<float, maxSlewSpacing> slewHistory {};
        int slewWrite = 0;
        float lastSlew = 0.0f;
        float minRatio = 1.0f;
    };

    struct BlockSetup
    {
        float* left;
        float* right; // nullptr in mono
        int factor;
        int hostLength;
        const float* ceiling;
        const float* drive;
        float* compensation;
        bool linked;
        bool preLowCutOn;
        bool postLowCutOn;
        int slewN;
        float slewR;
        float rate;
    };

    template <int Mode>
    void runBlock (const BlockSetup& b) noexcept;
    // Input clean-up, pre low cut, level detector and slew of clip-rate
    // samples j0 .. j0 + m - 1 into the scratch arrays.
    // FollowLevel: the curve reads the level detector ("Hard" reads neither it
    // nor the slew, and every mode change clears both, so there it rests).
    template <bool ComputeSlew, bool FollowLevel>
    void detectPiece (const BlockSetup& b, int j0, int m) noexcept;
    // The same samples when no curve and no filter is heard (drive silent,
    // mode high-pass at zero wet, no post low cut).
    void shapeSilentPiece (const BlockSetup& b, int j0, int m, int runStart, const float* runCeiling) noexcept;
    // The samples of a piece through the curve and the filters around it, back
    // at the ceiling: one sample at a time for curves without transcendental
    // calls, in two halves around the piece's calls for the others.
    template <int Mode>
    void shapePiece (const BlockSetup& b, int j0, int m, int runStart, const float* runDrive, const float* runCeiling,
                     const ClipCurves::Coefficients* runCoeffs, const int* runIndex) noexcept;
    template <int Mode>
    void shapeCurvePiece (const BlockSetup& b, int j0, int m, int runStart, const float* runDrive,
                          const float* runCeiling, const ClipCurves::Coefficients* runCoeffs,
                          const int* runIndex) noexcept;
    // Samples k0 .. k1 - 1 of a curve piece from the curve's output on: the
    // states after the curve, the filters around it, the gain reduction and the
    // ceiling. i and sub locate k0 (host sample and clip-rate step within it);
    // no emphasis redesign falls inside the range.
    template <int Mode>
    void finishCurveRange (const BlockSetup& b, int j0, int m, int k0, int k1, int i, int sub, int runStart,
                           const float* runDrive) noexcept;
    // The same for a stereo range in which nothing switches: no silent sample,
    // no crossfade, the wet amounts at rest and each emphasis section either
    // passing through or running in both channels, so the two channels' filters
    // step together. False (nothing done) when the range is not like that.
    template <int Mode>
    bool finishCurveRangeInPairs (const BlockSetup& b, int j0, int m, int k0, int k1) noexcept;
    // The emphasis sections that run, both channels of the scratch's shaped
    // values in place.
    void runEmphasisInPairs (bool runPeak1, bool runPeak2, bool runTapeLowPass, int k0, int k1) noexcept;
    // The curve's steps up to its states after the calls, for the piece of m
    // samples the scratch describes (Uniform: one set of coefficients for all).
    template <int Mode, bool Uniform>
    void runCurveSteps (const BlockSetup& b, int m) noexcept;
    // The transcendental calls of a piece's slots ("Soft": two rounds).
    template <int Mode, typename CoefficientsAt>
    void evaluateCurveCalls (float* slots, int m, CoefficientsAt&& coefficients) noexcept;
    // One sample through the curve and the filters around it, back at the ceiling.
    template <int Mode>
    float shapeSample (int channel, const ClipCurves::Coefficients& coeffs, float x, float c, float d, float envelope,
                       float slew, float comp, const ClipEngineParams& p, bool postLowCutOn) noexcept;
    // The shaped sample held to +-1, the gain reduction noted, back at the
    // ceiling c through the post low cut.
    float finishSample (int channel, float xn, float shaped, float c, bool postLowCutOn) noexcept;
    bool modeFilterHeard (int numUsed) const noexcept;
    static bool isSilent (const ClipCurves::Coefficients& c) noexcept { return ClipCurves::isSilent (c); }

    void designLowCuts (float pre, float post, float rate) noexcept;
    void clearDetector() noexcept;
    void handleModeChange (float rate) noexcept;
    void clearHighPassSet (int set) noexcept;
    void finishCrossfade() noexcept;

    // Clip-rate values of the piece being worked on.
    static constexpr int scratchLength = 256;
    struct Scratch
    {
        float input[maxChannels][scratchLength];
        float envelope[maxChannels][scratchLength];
        float slew[maxChannels][scratchLength];
        float ceiling[scratchLength];
        // The curve's coefficients and normalised input, its slots (slot a of
        // sample k at [a * m + k] for a piece of m samples) and its output
        // before the states that follow the calls.
        const ClipCurves::Coefficients* coefficientsAt[scratchLength];
        float compensation[scratchLength];
        float wet[scratchLength]; // D of each sample's coefficients
        bool anySilent;           // some sample of the piece has silent coefficients
        bool tapeLowPassOn;       // every sample's drive runs "Tape"'s low-pass
        bool tapeLowPassMixed;    // some do and some do not
        float normalised[maxChannels][scratchLength];
        float curveSlots[maxChannels][ClipCurves::maxSlots * scratchLength];
        float shaped[maxChannels][scratchLength];
    };
    Scratch scratch {};

    std::array<Channel, maxChannels> chans;
    ClipCurves curves;
    ClipEngineParams params;
    int clipMode = 0;

    // Mode output high-pass and crossfade.
    float modeFilterRate = 0.0f;
    int crossfadeRefMode = 0;
    int activeSet = 0;
    bool crossfading = false;
    int crossfadeRemaining = 0;
    int crossfadeLength = 0;

    // Detector and DC coefficients and the rate they belong to.
    float coeffRate = 0.0f;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f, dcCoeff = 0.0f;

    // Emphasis cache.
    bool emphasisValid = false;
    int emphasisMode = -1;
    float emphasisRate = 0.0f, emphasisGain1 = 0.0f, emphasisGain2 = 0.0f, emphasisCutoff = 0.0f;
    PerMode modeEq = perModeFilled (DevDefaults::modeEq); // developer EQ values of the block

    // Low cuts as last designed.
    float lowCutPre = -1.0f, lowCutPost = -1.0f, lowCutRate = 0.0f;

    // Loudness compensation of the last host sample.
    bool compValid = false;
    float compDrive = 0.0f, compTrim = 0.0f, compValue = 1.0f;
    bool compDriveOn = false;

    float grDbL = 0.0f, grDbR = 0.0f;
};

//==============================================================================
inline float ClipperStage::processEmphasis (float v, int channel, bool withTapeLowPass) noexcept
{
    Channel& ch = chans[(size_t) channel];
    double s = v;
    // A 0 dB peaking section with a clear state is an exact pass-through.
    if (! ch.peak1.isTransparent())
        s = ch.peak1.process (s);
    if (! ch.peak2.isTransparent())
        s = ch.peak2.process (s);
    if (withTapeLowPass)
        s = ch.tapeLowPass.process (s);
    return (float) s;
}

inline float ClipperStage::processModeBiquads (float x, int channel) noexcept
{
    Channel& ch = chans[(size_t) channel];
    // At zero wet the high-pass output is not heard; every change that makes it
    // heard again starts from cleared states, so it need not run meanwhile.
    if (! crossfading && ch.wet.remaining == 0 && ch.wet.current == 0.0f)
        return x;

    double y = ch.modeHighPass[(size_t) activeSet].process (x);
    if (crossfading)
    {
        const double y2 = ch.modeHighPass[(size_t) (1 - activeSet)].process (x);
        y += (y2 - y) * (double) ch.crossfade.advance();
    }
    const double wet = ch.wet.advance();
    return (float) ((double) x + (y - (double) x) * wet);
}
