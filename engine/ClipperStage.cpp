/*
 * Drives a mono or stereo block, possibly oversampled, through the selected clip curve and
 * measures the gain reduction it causes. process first brings the filters and coefficients into
 * line with the rate, developer values and mode, then hands the block to the runBlock instance for
 * that mode. There each sample passes an optional low cut, the envelope and slew detectors, the
 * curve and a second optional low cut. Ceiling, drive and compensation carry one value per host
 * sample, while the audio carries factor values for each of them. The reset functions differ in
 * how much of the filter, crossfade and meter state they touch.
 */
#include "engine/ClipperStage.h"

#include <algorithm>
#include <cmath>

namespace
{
bool differs (float a, float b, float tolerance) noexcept
{
    return ! (std::fabs (a - b) <= tolerance); // NaN counts as a difference
}

// NaN and infinity become 44100, and rates of 1 or less, including zero and negative ones, become
// 1, so later divisions by the rate and by times derived from it stay finite.
float usableRate (float rate) noexcept
{
    if (! std::isfinite (rate))
        return 44100.0f;
    return rate > 1.0f ? rate : 1.0f;
}

float gainReductionDb (float ratio) noexcept
{
    if (! (ratio > 0.0f))
        return ClipperStage::grFloorDb;
    const float db = 20.0f * std::log10 (ratio);
    return db < ClipperStage::grFloorDb ? ClipperStage::grFloorDb : (db > 0.0f ? 0.0f : db);
}

// Designs a filter for the left channel and gives the right the same design;
// both always receive the same requests, so their stored designs never diverge.
void designPair (Biquad& left, Biquad& right, Biquad::Type type, double rate, double freq, double q,
                 double gainDb = 0.0) noexcept
{
    // When the left design reports true, the right takes over the finished coefficients instead of
    // computing them again; otherwise it is given the same request itself.
    if (left.design (type, rate, freq, q, gainDb))
        right.copyDesignFrom (left);
    else
        right.design (type, rate, freq, q, gainDb);
}
} // namespace

// Decides in handleModeChange whether a mode change is crossfaded: that needs both the old and the
// new mode to be in this list.
bool ClipperStage::usesModeHighPass (int mode) noexcept
{
    return mode == ClipCurves::diode || mode == ClipCurves::fet || mode == ClipCurves::iron || mode == ClipCurves::crush;
}

// Distance in samples over which the slew is measured, so that it spans about one period of the
// reference rate. A rate 4.35 times the reference rounds to 4, if maxSlewSpacing allows it. The
// upper clamp also keeps the distance within the history ring.
int ClipperStage::slewSpacing (float rate) noexcept
{
    const long n = std::lround ((double) usableRate (rate) / (double) slewReferenceRate);
    return (int) std::clamp (n, 1L, (long) maxSlewSpacing);
}

// Corrects for the rounding and clamping in slewSpacing, so a difference over that distance
// becomes the change per reference period. With a rate 4.35 times the reference and a spacing of 4
// the factor is 4.35 / 4, about 1.09.
float ClipperStage::slewScale (float rate) noexcept
{
    const float r = usableRate (rate);
    return r / ((float) slewSpacing (r) * slewReferenceRate);
}

//==============================================================================
void ClipperStage::prepare (float clipRate, int mode)
{
    const float rate = usableRate (clipRate);
    // The mode has to be stored before setupModeFilters below, which takes the wet amount and the
    // crossfade reference from clipMode.
    clipMode = ClipCurves::clampMode (mode);
    curves.reset();

    // The cutoff stays below half the rate, which a digital filter needs, even when the rate is
    // very low.
    const double lowCutHz = std::min (0.45 * (double) rate, (double) lowCutPrepareHz);
    for (auto& ch : chans)
    {
        for (Biquad* f : { &ch.preLowCut, &ch.postLowCut, &ch.peak1, &ch.peak2, &ch.tapeLowPass, &ch.modeHighPass[0],
                           &ch.modeHighPass[1] })
        {
            f->invalidate();
            f->clear();
        }
        ch.preLowCut.design (Biquad::Type::highPass, rate, lowCutHz, lowCutQ);
        ch.postLowCut.design (Biquad::Type::highPass, rate, lowCutHz, lowCutQ);
        ch.minRatio = 1.0f;
    }
    clearDetector();
    // The developer low-cut values are applied by the first block.
    lowCutPre = lowCutPost = -1.0f;
    lowCutRate = rate;

    // These values force the first block to recompute: coeffRate 0 can never equal a usable rate,
    // which is at least 1, and the cleared flags defeat the emphasis and compensation caches.
    emphasisValid = false;
    coeffRate = 0.0f;
    compValid = false;
    grDbL = grDbR = 0.0f;
    setupModeFilters (rate);
}

// Clears the signal history but keeps the mode, the low-cut designs and the attack, release and DC
// coefficients. The emphasis filters are invalidated as well, so the next process call designs
// them again.
void ClipperStage::reset (float clipRate)
{
    curves.reset();
    for (auto& ch : chans)
    {
        for (Biquad* f : { &ch.peak1, &ch.peak2, &ch.tapeLowPass })
        {
            f->clear();
            f->invalidate();
        }
        ch.preLowCut.clear();
        ch.postLowCut.clear();
        ch.minRatio = 1.0f;
    }
    clearDetector();
    emphasisValid = false;
    grDbL = grDbR = 0.0f;
    setupModeFilters (usableRate (clipRate));
}

// Narrower than reset: the low cuts, the mode high-pass sets, the wet and crossfade ramps and the
// gain-reduction readings keep their state.
void ClipperStage::resetModeState()
{
    curves.reset();
    for (auto& ch : chans)
        for (Biquad* f : { &ch.peak1, &ch.peak2, &ch.tapeLowPass })
        {
            f->clear();
            f->invalidate();
        }
    clearDetector();
    emphasisValid = false;
}

// Starts the mode-dependent filters at rest for the current clipMode. Taking clipMode as the
// crossfade reference means the next handleModeChange sees no change, and the wet amount jumps to
// its value instead of ramping, so a mode set before this call takes effect without a fade.
void ClipperStage::setupModeFilters (float clipRate)
{
    const float rate = usableRate (clipRate);
    const float wet = modeWetAmount (clipMode);
    modeFilterRate = rate;
    crossfadeRefMode = clipMode;
    crossfading = false;
    crossfadeRemaining = 0;
    activeSet = 0;

    const double hz = std::min (0.45 * (double) rate, (double) modeHighPassHz);
    for (auto& ch : chans)
    {
        // Both sets get the same design. They differ only in their history, which lets one fade
        // out while the other starts clean.
        for (auto& hp : ch.modeHighPass)
        {
            hp.design (Biquad::Type::highPass, rate, hz, modeHighPassQ);
            hp.clear();
        }
        ch.wet.setRampLength (LinearSmoother::rampSamples (rate, wetRampSeconds));
        ch.wet.setCurrentAndTarget (wet);
        ch.crossfade.setCurrentAndTarget (0.0f);
    }
    crossfadeLength = LinearSmoother::rampSamples (rate, crossfadeSeconds);
}

void ClipperStage::clearDetector() noexcept
{
    for (auto& ch : chans)
    {
        ch.envelope = 0.0f;
        ch.slewHistory.fill (0.0f);
        ch.slewWrite = 0;
        ch.lastSlew = 0.0f;
    }
}

//==============================================================================
void ClipperStage::designLowCuts (float pre, float post, float rate) noexcept
{
    // The upper limit is applied last, so at very low rates it wins over lowCutMinHz and the
    // cutoff still fits the rate.
    const double top = maxFilterShare * (double) rate;
    const auto cutoff = [top] (float value) {
        return std::min (std::max ((double) value, (double) lowCutMinHz), top);
    };
    designPair (chans[0].preLowCut, chans[1].preLowCut, Biquad::Type::highPass, rate, cutoff (pre), lowCutQ);
    designPair (chans[0].postLowCut, chans[1].postLowCut, Biquad::Type::highPass, rate, cutoff (post), lowCutQ);
    // The requested values are stored, not the limited cutoffs, because process compares its next
    // request with them.
    lowCutPre = pre;
    lowCutPost = post;
    lowCutRate = rate;
}

// Sets the two peak filters and the tape low-pass for a mode and an amount from 0 to 1. It is
// called repeatedly while the drive moves, so it returns early unless something changed by more
// than its tolerance.
void ClipperStage::designModeEmphasis (int mode, float amount, float rate) noexcept
{
    mode = ClipCurves::clampMode (mode);
    rate = usableRate (rate);
    const float a = ClipCurves::clampUnit (amount);
    const float eq = modeEq[(size_t) mode];
    const EmphasisDesign& t = emphasisTable[(size_t) mode];
    const float gain1 = ClipCurves::clampSym (a * t.peak1.gainDb * eq, maxEmphasisGainDb);
    const float gain2 = ClipCurves::clampSym (a * t.peak2.gainDb * eq, maxEmphasisGainDb);

    const float fmax = std::min (maxFilterShare * rate, emphasisMaxFreq);
    float cutoff = fmax;
    // For tape the cutoff falls in a straight line from fmax at amount 0 to tapeCutoffAtFull at
    // amount 1, so 0.5 lands midway between them. It is then kept at or above tapeMinCutoff, but
    // never above fmax.
    if (mode == ClipCurves::tape)
        cutoff = std::min (std::max (a * (std::min (fmax, tapeCutoffAtFull) - fmax) + fmax, tapeMinCutoff), fmax);

    // The comparison is with the values of the last design, not of the last call. A slow drift
    // therefore adds up until it passes a tolerance and cannot go unnoticed. The developer EQ
    // amount needs no check of its own, since it is part of both gains.
    if (emphasisValid && mode == emphasisMode && ! differs (rate, emphasisRate, emphasisRateTolerance)
        && ! differs (gain1, emphasisGain1, emphasisGainTolerance) && ! differs (gain2, emphasisGain2, emphasisGainTolerance)
        && ! differs (cutoff, emphasisCutoff, emphasisCutoffTolerance))
        return;

    const double top = maxFilterShare * (double) rate;
    const auto freq = [top] (float f) { return std::min (std::max ((double) f, (double) minFilterFreq), top); };
    designPair (chans[0].peak1, chans[1].peak1, Biquad::Type::peaking, rate, freq (t.peak1.freq),
                std::max (t.peak1.q, minPeakQ), gain1);
    designPair (chans[0].peak2, chans[1].peak2, Biquad::Type::peaking, rate, freq (t.peak2.freq),
                std::max (t.peak2.q, minPeakQ), gain2);
    designPair (chans[0].tapeLowPass, chans[1].tapeLowPass, Biquad::Type::lowPass, rate, freq (cutoff), tapeLowPassQ);

    emphasisValid = true;
    emphasisMode = mode;
    emphasisRate = rate;
    emphasisGain1 = gain1;
    emphasisGain2 = gain2;
    emphasisCutoff = cutoff;
}

//==============================================================================
void ClipperStage::clearHighPassSet (int set) noexcept
{
    for (auto& ch : chans)
        ch.modeHighPass[(size_t) set].clear();
}

// The set that was being faded in becomes the active one. Crossfade position 0 stands for the
// active set, so the swap and the return to 0 belong together: done apart, the outgoing set would
// be heard again.
void ClipperStage::finishCrossfade() noexcept
{
    activeSet = 1 - activeSet;
    crossfading = false;
    crossfadeRemaining = 0;
    for (auto& ch : chans)
        ch.crossfade.setCurrentAndTarget (0.0f);
}

// Compares the mode with the one last handled and starts a fade between the two high-pass sets if
// both modes use them. process calls it after any rate change has gone through setupModeFilters,
// so crossfadeLength fits the rate.
void ClipperStage::handleModeChange (float rate) noexcept
{
    if (clipMode == crossfadeRefMode)
        return;

    const int previous = crossfadeRefMode;
    crossfadeRefMode = clipMode;
    // A fade still running is completed at once, which frees the other set for the new fade. With
    // set 0 fading into set 1, set 1 becomes active and set 0 is cleared and faded in next.
    if (crossfading)
        finishCrossfade();

    if (! usesModeHighPass (previous) || ! usesModeHighPass (clipMode))
    {
        // The high-pass is not heard in one of the two modes: start it afresh
        // rather than carry the old mode's history into the new one.
        for (auto& ch : chans)
            ch.crossfade.setCurrentAndTarget (0.0f);
        clearHighPassSet (0);
        clearHighPassSet (1);
        return;
    }

    clearHighPassSet (1 - activeSet);
    crossfading = true;
    // Counted in samples at the clip rate, as runBlock counts it down once per oversampled sample.
    // The minimum of 1 makes sure the fade ends.
    crossfadeRemaining = (int) std::max (1L, std::lround (crossfadeSeconds * (double) rate));
    for (auto& ch : chans)
    {
        ch.crossfade.setCurrentAndTarget (0.0f);
        ch.crossfade.setRampLength (crossfadeLength);
        ch.crossfade.setTarget (1.0f);
    }
}

//==============================================================================
template <int Mode>
void ClipperStage::runBlock (const BlockSetup& b) noexcept
{
    static_assert ((maxSlewSpacing & (maxSlewSpacing - 1)) == 0, "the slew ring wraps with a mask");
    Channel& left = chans[0];
    Channel& right = chans[1];
    const bool stereo = b.right != nullptr;
    const ClipEngineParams p = params;
    const float attack = attackCoeff;
    const float release = releaseCoeff;
    const int slewBack = b.slewN;

    // One-pole follower that takes the attack coefficient while the input lies above the envelope
    // and the release coefficient otherwise. From 0 with an input of 1 and a coefficient of 0.9,
    // the first step gives 0.1.
    const auto follow = [attack, release] (Channel& ch, float q) noexcept {
        const float a = ch.envelope < q ? attack : release;
        ch.envelope = a * ch.envelope + (1.0f - a) * q;
    };
    const auto slewOf = [slewBack, &b] (Channel& ch, float x) noexcept {
        // The old value is read before the new one is stored, because at the full spacing of
        // maxSlewSpacing both use the same slot. The mask also wraps negative positions: slewWrite
        // 0 with a spacing of 1 reads the last slot.
        const float previous = ch.slewHistory[(size_t) ((ch.slewWrite - slewBack) & (maxSlewSpacing - 1))];
        ch.slewHistory[(size_t) ch.slewWrite] = x;
        ch.slewWrite = (ch.slewWrite + 1) & (maxSlewSpacing - 1);
        return std::fabs (x - previous) * b.slewR;
    };
    const auto shape = [this, &p, &b] (Channel& ch, int channel, const ClipCurves::Coefficients& coeffs, float x,
                                       float c, float d, float slew, float comp) noexcept {
        // The curve works on the signal divided by the ceiling, so 1 means the ceiling at any
        // setting. The result is multiplied by the ceiling again further down.
        const float xn = ClipCurves::clampSym (x / c, maxNormalisedInput);
        const float shaped = curves.shapeWithCoefficients<Mode> (coeffs, channel, p, xn, d, ch.envelope, slew, comp, *this);
        const float y = ClipCurves::clampSym (shaped, 1.0f);
        const float level = std::fabs (xn);
        // Only samples above the ceiling count as gain reduction, and the smallest ratio of the
        // block is kept. An input of twice the ceiling shaped to 0.8 gives 0.4, about -8 dB. The
        // small constant is added to both sides of the division.
        if (level > 1.0f)
        {
            const float a = std::fabs (shaped) > 1.0f ? 1.0f : std::fabs (y) + 1.0e-9f;
            const float ratio = a / (level + 1.0e-9f);
            ch.minRatio = ratio < ch.minRatio ? ratio : ch.minRatio;
        }
        float out = y * c;
        if (b.postLowCutOn)
            out = (float) ch.postLowCut.process (out);
        // The low cut after the curve can push peaks back over the ceiling, so the result is
        // clamped once more.
        return ClipCurves::clampSym (out, c);
    };

    // Drive-dependent coefficients and the loudness compensation are looked up
    // for a run of host samples before the sample loop: they depend on nothing
    // but the drive, so a sweeping drive costs independent calls that overlap
    // instead of stalls inside the filter recursions.
    std::array<ClipCurves::Coefficients, coefficientRun> runCoeffs;
    std::array<float, coefficientRun> runDrive;

    for (int runStart = 0; runStart < b.hostLength; runStart += coefficientRun)
    {
        const int runLength = std::min (coefficientRun, b.hostLength - runStart);
        for (int k = 0; k < runLength; ++k)
        {
            const int i = runStart + k;
            const float d = ClipCurves::clampUnit (b.drive[i]);
            const ClipCurves::Coefficients& coeffs = curves.updateCoefficients (Mode, d, p.driveOn, b.rate);
            if (! compValid || d != compDrive || p.trim != compTrim || p.driveOn != compDriveOn)
            {
                // With a wet value of 0.5 and a trim of -6 the compensation is -3 dB, a factor of
                // about 0.71. At -100 dB or below it becomes exactly 0.
                const float db = coeffs.wet * p.trim;
                compValue = db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
                compValid = true;
                compDrive = d;
                compTrim = p.trim;
                compDriveOn = p.driveOn;
            }
            b.compensation[i] = compValue;
            // Stored by value, so each sample of the run keeps its own coefficients when the next
            // call updates them.
            runCoeffs[(size_t) k] = coeffs;
            runDrive[(size_t) k] = d;
        }

        for (int k = 0; k < runLength; ++k)
        {
            const int i = runStart + k;
            float c = b.ceiling[i];
            if (! std::isfinite (c))
                c = 1.0f;
            // The lower bound keeps the division by the ceiling finite when the ceiling is zero or
            // negative.
            c = c > minCeiling ? c : minCeiling;
            const float d = runDrive[(size_t) k];
            const ClipCurves::Coefficients& coeffs = runCoeffs[(size_t) k];
            const float comp = b.compensation[i];
            // Lets the emphasis follow a drive that moves within the block. Sample 0 is left out
            // because process has already designed for drive[0].
            if (i > 0 && i % emphasisInterval == 0)
                designModeEmphasis (Mode, ClipCurves::emphasisAmount (d), b.rate);

            // With a factor of 4, host sample 3 covers audio samples 12 to 15, which share one
            // ceiling, drive and compensation value.
            const int start = i * b.factor;
            for (int j = start; j < start + b.factor; ++j)
            {
                // Non-finite input is taken as silence so it never reaches a filter state.
                float xL = b.left[j];
                if (! std::isfinite (xL))
                    xL = 0.0f;
                float xR = 0.0f;
                if (stereo)
                {
                    xR = b.right[j];
                    if (! std::isfinite (xR))
                        xR = 0.0f;
                }

                if (b.preLowCutOn)
                {
                    xL = (float) left.preLowCut.process (xL);
                    if (stereo)
                        xR = (float) right.preLowCut.process (xR);
                }

                float slewL, slewR = 0.0f;
                if (stereo)
                {
                    if (b.linked)
                    {
                        // Linked channels share the root mean square of the pair: 0.6 and 0.8 give
                        // about 0.71, and two equal channels give their own level. The squares are
                        // taken in double, where even the largest float does not overflow.
                        const float q = (float) std::sqrt (((double) xL * xL + (double) xR * xR) * 0.5);
                        follow (left, q);
                        follow (right, q);
                    }
                    else
                    {
                        follow (left, std::fabs (xL));
                        follow (right, std::fabs (xR));
                    }
                    slewL = slewOf (left, xL);
                    slewR = slewOf (right, xR);
                    // The faster channel sets the slew for both, so linked channels are shaped
                    // with the same slew value.
                    if (b.linked)
                        slewL = slewR = std::max (slewL, slewR);
                    right.lastSlew = slewR;
                }
                else
                {
                    follow (left, std::fabs (xL));
                    slewL = slewOf (left, xL);
                }
                left.lastSlew = slewL;

                b.left[j] = shape (left, 0, coeffs, xL, c, d, slewL, comp);
                if (stereo)
                    b.right[j] = shape (right, 1, coeffs, xR, c, d, slewR, comp);

                // Counted after both channels are shaped, so left and right change sets on the
                // same sample.
                if (crossfading && --crossfadeRemaining <= 0)
                    finishCrossfade();
            }
        }
    }
}

void ClipperStage::process (float* const* channels, int numChannels, int factor, int hostLength, float clipRate,
                            const float* ceiling, const float* drive, float* compensation, bool dualMono,
                            const DeveloperSnapshot& dev) noexcept
{
    // Unusable arguments leave the audio, the compensation values and the last gain-reduction
    // readings as they were.
    if (channels == nullptr || numChannels < 1 || factor < 1 || hostLength < 1 || ceiling == nullptr
        || drive == nullptr || compensation == nullptr)
        return;
    const int numUsed = std::min (numChannels, maxChannels);
    for (int c = 0; c < numUsed; ++c)
        if (channels[c] == nullptr)
            return;

    const float rate = usableRate (clipRate);

    // Low cuts before and after the curve.
    const float pre = ClipEngineParams::clampOr (dev.preLowCut, 0.0f, lowCutMaxHz, 0.0f);
    const float post = ClipEngineParams::clampOr (dev.postLowCut, 0.0f, lowCutMaxHz, 0.0f);
    // prepare leaves -1 in the stored low-cut values, outside the range clamped to above, so the
    // first block designs the filters.
    if (differs (pre, lowCutPre, lowCutValueTolerance) || differs (post, lowCutPost, lowCutValueTolerance)
        || differs (rate, lowCutRate, rateTolerance))
        designLowCuts (pre, post, rate);

    if (differs (rate, modeFilterRate, rateTolerance))
        setupModeFilters (rate);

    // Time constants as per-sample factors: after attackSeconds of samples the remaining distance
    // has shrunk to 1/e, about 37 percent.
    if (rate != coeffRate)
    {
        coeffRate = rate;
        attackCoeff = (float) std::exp (-1.0 / (attackSeconds * (double) rate));
        releaseCoeff = (float) std::exp (-1.0 / (releaseSeconds * (double) rate));
        dcCoeff = (float) std::exp (-1.0 / (dcSeconds * (double) rate));
    }

    // The parameters take in dcCoeff and so come after the rate update. The EQ amounts below must
    // likewise be ready before designModeEmphasis multiplies them in.
    params = ClipEngineParams::fromSnapshot (dev, clipMode, rate, factor, dcCoeff);
    for (size_t m = 0; m < modeEq.size(); ++m)
        modeEq[m] = std::isfinite (dev.modeEq[m]) ? dev.modeEq[m] : DevDefaults::modeEq;

    const bool stereo = numUsed == 2;
    designModeEmphasis (clipMode, ClipCurves::emphasisAmount (ClipCurves::clampUnit (drive[0])), rate);

    handleModeChange (rate);
    for (auto& ch : chans)
    {
        ch.wet.setTarget (modeWetAmount (clipMode));
        if (! crossfading && ch.crossfade.current != 0.0f)
        {
            ch.crossfade.setRampLength (crossfadeLength);
            ch.crossfade.setTarget (0.0f);
        }
        // Starts the measurement afresh, so the readings at the end show the strongest reduction
        // of this block alone.
        ch.minRatio = 1.0f;
    }

    BlockSetup b;
    b.left = channels[0];
    b.right = stereo ? channels[1] : nullptr;
    b.factor = factor;
    b.hostLength = hostLength;
    b.ceiling = ceiling;
    b.drive = drive;
    b.compensation = compensation;
    // Mono always runs unlinked, whatever dualMono says.
    b.linked = stereo && ! dualMono;
    b.preLowCutOn = pre >= lowCutActiveHz;
    b.postLowCutOn = post >= lowCutActiveHz;
    b.slewN = slewSpacing (rate);
    b.slewR = slewScale (rate);
    b.rate = rate;

    // The mode is chosen once per block here, not per sample. Any value without its own case runs
    // as crush.
    switch (clipMode)
    {
        case ClipCurves::hard: runBlock<ClipCurves::hard> (b); break;
        case ClipCurves::soft: runBlock<ClipCurves::soft> (b); break;
        case ClipCurves::tube: runBlock<ClipCurves::tube> (b); break;
        case ClipCurves::tape: runBlock<ClipCurves::tape> (b); break;
        case ClipCurves::diode: runBlock<ClipCurves::diode> (b); break;
        case ClipCurves::fet: runBlock<ClipCurves::fet> (b); break;
        case ClipCurves::iron: runBlock<ClipCurves::iron> (b); break;
        case ClipCurves::console: runBlock<ClipCurves::console> (b); break;
        case ClipCurves::exciter: runBlock<ClipCurves::exciter> (b); break;
        default: runBlock<ClipCurves::crush> (b); break;
    }

    // For mono the right reading repeats the left, so a reader of both sees the same value.
    grDbL = gainReductionDb (chans[0].minRatio);
    grDbR = stereo ? gainReductionDb (chans[1].minRatio) : grDbL;
}
