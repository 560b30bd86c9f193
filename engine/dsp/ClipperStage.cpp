/*
 * Runs the clip curves over one block at the clip rate. process() checks its arguments, redesigns
 * the filters that are out of date, fills a BlockSetup and hands it to runBlock for the current
 * mode. runBlock cuts the host samples into runs sharing a small table of coefficients, and the
 * runs into pieces that fit the scratch buffers; detectPiece fills the scratch with input, level
 * and slew, and one of three shaping paths then reads it. Filter memories, envelopes, slew rings
 * and the crossfade carry over from piece to piece and block to block, so pieces must run in time
 * order. prepare(), reset() and resetModeState() bring more or less of that state back to rest
 * between blocks.
 */
#include "engine/dsp/ClipperStage.h"

#include "engine/dsp/BiquadPair.h"
#include "engine/dsp/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A difference exactly equal to the tolerance is not a change, so callers then keep the design
// they have.
bool differs (float a, float b, float tolerance) noexcept
{
    return ! (std::fabs (a - b) <= tolerance); // NaN counts as a difference
}

// Keeps the divisions and exponentials that use the rate defined: NaN and infinity become 44100,
// while zero, negative and tiny rates become 1 Hz.
float usableRate (float rate) noexcept
{
    if (! std::isfinite (rate))
        return 44100.0f;
    return rate > 1.0f ? rate : 1.0f;
}

// Turns the smallest output-to-input ratio of a block into decibels between grFloorDb and 0. A
// ratio of 0.5, for example, has a logarithm of about -6.02 dB.
float gainReductionDb (float ratio) noexcept
{
    // Written as a negation so that NaN leaves here together with zero and negative ratios, before
    // the logarithm is taken.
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
    if (left.design (type, rate, freq, q, gainDb))
        right.copyDesignFrom (left);
    else
        right.design (type, rate, freq, q, gainDb);
}
} // namespace

// Tells handleModeChange whether a mode switch calls for a crossfade between the two high-pass
// sets, which it does only when the old and the new mode are both in this group.
bool ClipperStage::usesModeHighPass (int mode) noexcept
{
    return mode == ClipCurves::diode || mode == ClipCurves::fet || mode == ClipCurves::iron || mode == ClipCurves::crush;
}

// Chooses how many samples back the slew is measured, so that the distance in time stays about the
// same at each rate. With a reference of 44100 Hz, 96000 / 44100 = 2.18 rounds to 2. The lower
// limit of 1 keeps a sample from being compared with itself, and the upper one keeps the look-back
// within the history ring.
int ClipperStage::slewSpacing (float rate) noexcept
{
    const long n = std::lround ((double) usableRate (rate) / (double) slewReferenceRate);
    return (int) std::clamp (n, 1L, (long) maxSlewSpacing);
}

// Makes up for the rounding in slewSpacing: at 96000 Hz with a spacing of 2 and a reference of
// 44100 Hz, the slew is multiplied by 96000 / 88200, about 1.088.
float ClipperStage::slewScale (float rate) noexcept
{
    const float r = usableRate (rate);
    return r / ((float) slewSpacing (r) * slewReferenceRate);
}

//==============================================================================
void ClipperStage::prepare (float clipRate, int mode)
{
    // A full restart: designs, filter memories, detector, crossfade and stored gains all go back
    // to their starting values.
    const float rate = usableRate (clipRate);
    // Must be set before setupModeFilters, which takes the wet amount and the crossfade's
    // reference mode from clipMode.
    clipMode = ClipCurves::clampMode (mode);
    curves.reset();

    // The limit keeps the cutoff below half the rate even when the rate is low: at 8000 Hz it
    // can't exceed 3600 Hz.
    const double lowCutHz = std::min (0.45 * (double) rate, (double) lowCutPrepareHz);
    for (auto& ch : chans)
    {
        for (Biquad* f : { &ch.preLowCut, &ch.postLowCut, &ch.peak1, &ch.peak2, &ch.tapeLowPass, &ch.modeHighPass[0],
                           &ch.modeHighPass[1] })
        {
            // Dropping the design as well as the memory means that nothing stored for the previous
            // rate is taken as still valid.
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
    // The rate is already current, so it is the -1 above that sets off the first block's redesign:
    // process() compares it with values held to 0 or more.
    lowCutRate = rate;

    // Makes designModeEmphasis skip its comparison with the stored gains, which describe filters
    // that were invalidated above.
    emphasisValid = false;
    // Zero is below anything usableRate returns, so the next block is sure to compute the attack,
    // release and DC coefficients.
    coeffRate = 0.0f;
    compValid = false;
    grDbL = grDbR = 0.0f;
    setupModeFilters (rate);
}

// Silences the stage without changing the mode. The peaks and the tape low-pass lose their designs
// here and get them back from process() before the next sample is shaped; the mode high-pass is
// rebuilt by setupModeFilters.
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
        // Only the memory goes. lowCutPre, lowCutPost and lowCutRate still describe these designs,
        // and process() makes new ones only when one of those values differs, so invalidating here
        // would leave the low cuts without a design.
        ch.preLowCut.clear();
        ch.postLowCut.clear();
        ch.minRatio = 1.0f;
    }
    clearDetector();
    emphasisValid = false;
    grDbL = grDbR = 0.0f;
    setupModeFilters (usableRate (clipRate));
}

// Clears what belongs to the curve and its detector but leaves the low cuts, the mode high-pass
// sets and their crossfade alone, so handleModeChange can still fade from the old mode to the new
// one.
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

// Settles the high-pass sets, wet amounts and crossfade on the current mode, so the next block has
// nothing to fade. process() also calls this when the rate changes, which drops a running
// crossfade.
void ClipperStage::setupModeFilters (float clipRate)
{
    const float rate = usableRate (clipRate);
    const float wet = modeWetAmount (clipMode);
    modeFilterRate = rate;
    // With the reference equal to clipMode, the next handleModeChange sees no change and returns
    // at once, even if the mode was switched together with the rate.
    crossfadeRefMode = clipMode;
    crossfading = false;
    crossfadeRemaining = 0;
    activeSet = 0;

    const double hz = std::min (0.45 * (double) rate, (double) modeHighPassHz);
    for (auto& ch : chans)
    {
        // Both sets get the same design, because a crossfade blends two filter histories and not
        // two cutoffs.
        for (auto& hp : ch.modeHighPass)
        {
            hp.design (Biquad::Type::highPass, rate, hz, modeHighPassQ);
            hp.clear();
        }
        ch.wet.setRampLength (LinearSmoother::rampSamples (rate, wetRampSeconds));
        // Current value and target are set together; with the target alone, the wet amount would
        // ramp up from its previous value.
        ch.wet.setCurrentAndTarget (wet);
        ch.crossfade.setCurrentAndTarget (0.0f);
    }
    // Only stored here; handleModeChange and process() pass it to the smoothers when a ramp
    // starts.
    crossfadeLength = LinearSmoother::rampSamples (rate, crossfadeSeconds);
}

// Both channels end up with identical envelopes and ring positions. Identical envelopes are what
// lets detectPiece use a single level recursion for a linked pair.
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
    // A request of 0 still gives a usable filter, as the cutoff is raised to lowCutMinHz and then
    // held under this limit. Whether the filter runs at all is decided separately in process().
    const double top = maxFilterShare * (double) rate;
    const auto cutoff = [top] (float value) {
        return std::min (std::max ((double) value, (double) lowCutMinHz), top);
    };
    designPair (chans[0].preLowCut, chans[1].preLowCut, Biquad::Type::highPass, rate, cutoff (pre), lowCutQ);
    designPair (chans[0].postLowCut, chans[1].postLowCut, Biquad::Type::highPass, rate, cutoff (post), lowCutQ);
    // The values as requested are stored, not the limited cutoffs, because process() compares
    // requests. Storing the cutoff would make a request outside the limits look changed in each
    // block.
    lowCutPre = pre;
    lowCutPost = post;
    lowCutRate = rate;
}

// Turns an emphasis amount of 0..1 into two peak gains and a low-pass cutoff, and redesigns both
// channels only if one of them has moved noticeably. The shaping loops call it between samples or
// ranges, so no filter changes its design in the middle of a range.
void ClipperStage::designModeEmphasis (int mode, float amount, float rate) noexcept
{
    mode = ClipCurves::clampMode (mode);
    rate = usableRate (rate);
    const float a = ClipCurves::clampUnit (amount);
    const float eq = modeEq[(size_t) mode];
    const EmphasisDesign& t = emphasisTable[(size_t) mode];
    // The gain grows in proportion to the amount: 0.5 with a table gain of 4 dB and an eq factor
    // of 1 gives 2 dB. The limit matters when the developer's eq factor is large.
    const float gain1 = ClipCurves::clampSym (a * t.peak1.gainDb * eq, maxEmphasisGainDb);
    const float gain2 = ClipCurves::clampSym (a * t.peak2.gainDb * eq, maxEmphasisGainDb);

    // Two upper limits apply, a share of the rate and a fixed frequency. Outside tape mode the
    // cutoff simply stays here, so it can't set off a redesign while the rate holds.
    const float fmax = std::min (maxFilterShare * rate, emphasisMaxFreq);
    float cutoff = fmax;
    // Slides from fmax at amount 0 to tapeCutoffAtFull at amount 1. With, say, 20000 Hz and 8000
    // Hz as the ends, 0.5 gives 0.5 * (8000 - 20000) + 20000 = 14000 Hz. The outer minimum comes
    // last so that fmax still wins at a low rate, where it can fall below tapeMinCutoff.
    if (mode == ClipCurves::tape)
        cutoff = std::min (std::max (a * (std::min (fmax, tapeCutoffAtFull) - fmax) + fmax, tapeMinCutoff), fmax);

    // The comparison is with the last design made, not the last request. A slow drift therefore
    // adds up until it passes a tolerance instead of slipping through in small steps.
    if (emphasisValid && mode == emphasisMode && ! differs (rate, emphasisRate, emphasisRateTolerance)
        && ! differs (gain1, emphasisGain1, emphasisGainTolerance) && ! differs (gain2, emphasisGain2, emphasisGainTolerance)
        && ! differs (cutoff, emphasisCutoff, emphasisCutoffTolerance))
        return;

    const double top = maxFilterShare * (double) rate;
    // The upper limit is applied last, so it wins over minFilterFreq if a very low rate makes the
    // two cross.
    const auto freq = [top] (float f) { return std::min (std::max ((double) f, (double) minFilterFreq), top); };
    designPair (chans[0].peak1, chans[1].peak1, Biquad::Type::peaking, rate, freq (t.peak1.freq),
                std::max (t.peak1.q, minPeakQ), gain1);
    designPair (chans[0].peak2, chans[1].peak2, Biquad::Type::peaking, rate, freq (t.peak2.freq),
                std::max (t.peak2.q, minPeakQ), gain2);
    designPair (chans[0].tapeLowPass, chans[1].tapeLowPass, Biquad::Type::lowPass, rate, freq (cutoff), tapeLowPassQ);

    // Stored only after a redesign, which keeps these values in step with what the filters hold.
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

// Makes the incoming set the active one and puts the fade position back to 0 in the same step.
// Swapping without the return to 0 would leave the position pointing at the outgoing set.
void ClipperStage::finishCrossfade() noexcept
{
    activeSet = 1 - activeSet;
    crossfading = false;
    crossfadeRemaining = 0;
    for (auto& ch : chans)
        ch.crossfade.setCurrentAndTarget (0.0f);
}

// Compares the mode with the one last seen here, so it has to run once per block before any sample
// is shaped.
void ClipperStage::handleModeChange (float rate) noexcept
{
    if (clipMode == crossfadeRefMode)
        return;

    const int previous = crossfadeRefMode;
    crossfadeRefMode = clipMode;
    // A second change during a fade completes the first one at once. The set that was fading in
    // becomes active, and the other is free to be cleared for the new fade.
    if (crossfading)
        finishCrossfade();

    // From diode to iron there is a crossfade; from tube to iron both sets start from zero, and
    // the change is left to the wet amount's ramp, whose target process() sets afterwards.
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

    // Only the incoming set is cleared; the active one is still being heard and needs its history.
    clearHighPassSet (1 - activeSet);
    crossfading = true;
    // Counted in clip-rate samples, because the shaping loops take one off per sample. A fade of
    // 0.01 s at 96000 Hz lasts 960 samples, and the minimum of 1 makes sure that even the shortest
    // fade reaches finishCrossfade.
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
    // Masking equals wrapping only for a power of two: in a ring of 8, position 9 & 7 gives 1 and
    // -1 & 7 gives 7.
    static_assert ((maxSlewSpacing & (maxSlewSpacing - 1)) == 0, "the slew ring wraps with a mask");
    // Only these curves read the slew; for the others it is kept up to date
    // (history and last value) without computing it for every sample.
    constexpr bool curveReadsSlew = Mode == ClipCurves::fet || Mode == ClipCurves::console;

    const bool stereo = b.right != nullptr;
    const int numUsed = stereo ? 2 : 1;
    const ClipEngineParams p = params;
    const int factor = b.factor;

    // Drive-dependent coefficients and the loudness compensation are looked up
    // for a run of host samples before the sample loops: they depend on nothing
    // but the drive, so a sweeping drive costs independent calls that overlap
    // instead of stalls inside the filter recursions.
    // A drive equal to the previous sample's gives the same coefficients and
    // compensation, so each distinct set is stored once and indexed.
    std::array<ClipCurves::Coefficients, coefficientRun> runCoeffs;
    std::array<int, coefficientRun> runIndex;
    std::array<float, coefficientRun> runDrive, runCeiling;

    // Per clip-rate sample of one piece (the scratch): the input as the curve
    // sees it, the level detector and the slew. A piece covers whole host
    // samples unless one host sample alone holds more clip-rate samples than fit.
    const int hostPerPiece = std::max (1, std::min (coefficientRun, scratchLength / factor));

    // The coefficient table starts afresh with each run, so an index in runIndex means something
    // only within its own run.
    for (int runStart = 0; runStart < b.hostLength; runStart += coefficientRun)
    {
        const int runLength = std::min (coefficientRun, b.hostLength - runStart);

        // The drive held to 0..1 and the usable ceiling, four host samples at a
        // time; and whether the drive holds still over the run (the usual case).
        bool driveHolds = true;
        {
            // Clamped before comparing, so a drive that wanders from 1.2 to 1.5 still counts as
            // holding still at 1.
            const Float4 first = Float4::broadcast (ClipCurves::clampUnit (b.drive[runStart]));
            const Float4 zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f);
            const Float4 floor = Float4::broadcast (minCeiling);
            Float4::Mask moved = Float4::Mask::none();
            int k = 0;
            for (; k + 4 <= runLength; k += 4)
            {
                const Float4 d = ClipCurves::clampUnit (Float4::load (b.drive + runStart + k));
                d.store (runDrive.data() + k);
                moved = moved | (d != first);
                Float4 c = Float4::load (b.ceiling + runStart + k);
                // c - c is 0 for a finite value and NaN for infinity or NaN, so one comparison
                // finds the lanes to replace.
                c = select (c - c == zero, c, one); // not finite: 1
                // The curves divide the input by this ceiling; without a floor, a ceiling of 0
                // would give infinity or NaN.
                select (c > floor, c, floor).store (runCeiling.data() + k);
            }
            driveHolds = ! moved.any();
            for (; k < runLength; ++k)
            {
                const float d = ClipCurves::clampUnit (b.drive[runStart + k]);
                runDrive[(size_t) k] = d;
                // The value is stored before this test, so runDrive[0] is valid even in a run of
                // fewer than four samples, where this loop starts at k = 0.
                driveHolds = driveHolds && d == runDrive[0];
                float c = b.ceiling[runStart + k];
                if (! std::isfinite (c))
                    c = 1.0f;
                runCeiling[(size_t) k] = c > minCeiling ? c : minCeiling;
            }
        }

        // Stays true only if each coefficient set in the run is silent; a single audible one sends
        // the whole run down a full shaping path.
        bool runSilent = true;
        int distinct = 0;
        for (int k = 0; k < runLength; ++k)
        {
            const int i = runStart + k;
            const float d = runDrive[(size_t) k];
            if (k > 0 && driveHolds)
            {
                // Every later sample takes the first one's coefficients and compensation.
                std::fill_n (runIndex.data() + k, runLength - k, runIndex[(size_t) k - 1]);
                std::fill_n (b.compensation + i, runLength - k, compValue);
                break;
            }
            // Only the sample just before is compared. Drives of 0.2, 0.2, 0.3 store two sets with
            // indexes 0, 0, 1, while 0.2, 0.3, 0.2 store three.
            if (k > 0 && d == runDrive[(size_t) k - 1])
            {
                runIndex[(size_t) k] = runIndex[(size_t) k - 1];
                b.compensation[i] = compValue;
                continue;
            }

            const ClipCurves::Coefficients& coeffs = curves.updateCoefficients (Mode, d, p.driveOn, b.rate);
            // The last gain is kept across runs and blocks, so the power function runs only when
            // the drive, the trim or the drive switch has changed.
            if (! compValid || d != compDrive || p.trim != compTrim || p.driveOn != compDriveOn)
            {
                // The trim counts in proportion to the wet amount: a trim of -6 dB at wet 0.5
                // gives -3 dB, a gain of about 0.708, and at wet 0 the gain is 1.
                const float db = coeffs.wet * p.trim;
                compValue = db <= Decibels::silenceDb ? 0.0f : std::pow (10.0f, db / 20.0f);
                compValid = true;
                compDrive = d;
                compTrim = p.trim;
                compDriveOn = p.driveOn;
            }
            b.compensation[i] = compValue;
            // Copied rather than referred to, because the next call to updateCoefficients may
            // change what the reference shows.
            runCoeffs[(size_t) distinct] = coeffs;
            runIndex[(size_t) k] = distinct++;
            runSilent = runSilent && isSilent (coeffs);
        }

        for (int pieceHost = 0; pieceHost < runLength; pieceHost += hostPerPiece)
        {
            const int hostCount = std::min (hostPerPiece, runLength - pieceHost);
            const int hostFirst = runStart + pieceHost;
            const int total = hostCount * factor;
            // Goes round more than once only when a single host sample is larger than the scratch:
            // 256 places and a factor of 600 give pieces of 256, 256 and 88.
            for (int pieceStart = 0; pieceStart < total; pieceStart += scratchLength)
            {
                const int j0 = hostFirst * factor + pieceStart;
                const int m = std::min (scratchLength, total - pieceStart);

                // Has to come before the shaping paths, which read its results from the scratch.
                // It also runs for silent pieces, so the envelope and slew history are current
                // when the curve becomes audible again.
                detectPiece<curveReadsSlew, Mode != ClipCurves::hard> (b, j0, m);

                // The short path holds only if nothing but the ceiling can alter the signal: no
                // active curve in the run, no post low cut, and no mode high-pass being heard or
                // faded.
                if (runSilent && ! b.postLowCutOn && ! modeFilterHeard (numUsed))
                {
                    shapeSilentPiece (b, j0, m, runStart, runCeiling.data());
                    continue;
                }

                // Curves with costly function calls are worked through step by step over the whole
                // piece, so those calls can be made in bulk; the others go sample by sample.
                if constexpr (ClipCurves::transcendentalCount<Mode> > 0)
                    shapeCurvePiece<Mode> (b, j0, m, runStart, runDrive.data(), runCeiling.data(), runCoeffs.data(),
                                           runIndex.data());
                else
                    shapePiece<Mode> (b, j0, m, runStart, runDrive.data(), runCeiling.data(), runCoeffs.data(),
                                      runIndex.data());
            }
        }
    }
}

template <int Mode>
void ClipperStage::shapePiece (const BlockSetup& b, int j0, int m, int runStart, const float* runDrive,
                               const float* runCeiling, const ClipCurves::Coefficients* runCoeffs,
                               const int* runIndex) noexcept
{
    constexpr bool curveReadsSlew = Mode == ClipCurves::fet || Mode == ClipCurves::console;
    const Scratch& s = scratch;
    const ClipEngineParams& p = params;
    const bool stereo = b.right != nullptr;
    const int factor = b.factor;
    // Finds the host sample and the place within it: factor 4 and j0 = 10 give i = 2 and sub = 2.
    int i = j0 / factor;
    int sub = j0 - i * factor;
    for (int k = 0; k < m; ++k)
    {
        const int local = i - runStart;
        const float c = runCeiling[local];
        const float d = runDrive[local];
        const ClipCurves::Coefficients& coeffs = runCoeffs[runIndex[local]];
        // Redesigns on the first clip-rate sample of each emphasisInterval-th host sample. Host
        // sample 0 is left out because process() has already designed for it.
        if (sub == 0 && i > 0 && i % emphasisInterval == 0)
            designModeEmphasis (Mode, ClipCurves::emphasisAmount (d), b.rate);
        const float comp = b.compensation[i];
        const int j = j0 + k;

        const float slewL = curveReadsSlew ? s.slew[0][k] : 0.0f;
        b.left[j] = shapeSample<Mode> (0, coeffs, s.input[0][k], c, d, s.envelope[0][k], slewL, comp, p,
                                       b.postLowCutOn);
        if (stereo)
        {
            const float slewR = curveReadsSlew ? s.slew[1][k] : 0.0f;
            b.right[j] = shapeSample<Mode> (1, coeffs, s.input[1][k], c, d, s.envelope[1][k], slewR, comp, p,
                                            b.postLowCutOn);
        }

        // Counts once per sample and only after both channels are done, so left and right switch
        // sets at the same moment.
        if (crossfading && --crossfadeRemaining <= 0)
            finishCrossfade();
        if (++sub == factor)
        {
            sub = 0;
            ++i;
        }
    }
}

template <int Mode>
void ClipperStage::shapeCurvePiece (const BlockSetup& b, int j0, int m, int runStart, const float* runDrive,
                                    const float* runCeiling, const ClipCurves::Coefficients* runCoeffs,
                                    const int* runIndex) noexcept
{
    // The curve's steps are taken for the whole piece one after the other
    // (its transcendental calls for every sample and channel at once); each
    // state still advances sample by sample in the order one sample at a time
    // would take, so the result is the same.
    Scratch& s = scratch;
    const int factor = b.factor;
    const int i0 = j0 / factor;
    const int sub0 = j0 - i0 * factor;

    bool uniform = true;
    bool anySilent = false;
    int tapeLowPassCount = 0;
    {
        int i = i0, sub = sub0;
        for (int k = 0; k < m; ++k)
        {
            const int local = i - runStart;
            s.ceiling[k] = runCeiling[local];
            s.coefficientsAt[k] = runCoeffs + runIndex[local];
            s.compensation[k] = b.compensation[i];
            s.wet[k] = s.coefficientsAt[k]->wet;
            // Compares addresses, not contents. That works because neighbouring samples with equal
            // drive share one entry of the run's table.
            uniform = uniform && s.coefficientsAt[k] == s.coefficientsAt[0];
            anySilent = anySilent || ClipCurves::isSilent (*s.coefficientsAt[k]);
            // If all m samples pass the threshold the tape low-pass is on, if none do it is off;
            // anything between is marked as mixed, and the paired path then declines the piece.
            tapeLowPassCount += runDrive[local] > ClipCurves::tapeLowPassDrive ? 1 : 0;
            if (++sub == factor)
            {
                sub = 0;
                ++i;
            }
        }
    }
    s.anySilent = anySilent;
    s.tapeLowPassOn = tapeLowPassCount == m;
    s.tapeLowPassMixed = tapeLowPassCount != 0 && tapeLowPassCount != m;
    if (uniform)
        runCurveSteps<Mode, true> (b, m);
    else
        runCurveSteps<Mode, false> (b, m);

    // The rest in ranges between the emphasis redesigns (every
    // emphasisInterval host samples, before the sample that starts one).
    int k = 0, i = i0, sub = sub0;
    while (k < m)
    {
        // Comes before the range is worked out, so the filters keep one design from the start of
        // the range to its end.
        if (sub == 0 && i > 0 && i % emphasisInterval == 0)
            designModeEmphasis (Mode, ClipCurves::emphasisAmount (runDrive[i - runStart]), b.rate);
        // The next multiple above i: with an interval of 32, both 32 and 40 give 64, so the range
        // always holds at least one sample.
        const int nextRedesign = (i / emphasisInterval + 1) * emphasisInterval;
        // Converts the distance to clip-rate samples and takes off those already passed in the
        // current host sample. With factor 4, i = 40, sub = 2 and the next redesign at 64, the
        // range may take 24 * 4 - 2 = 94 samples.
        const int end = std::min (m, k + (nextRedesign - i) * factor - sub);
        // The paired version either does the whole range or declines before changing any state, so
        // the fallback can start from the same data.
        if (! finishCurveRangeInPairs<Mode> (b, j0, m, k, end))
            finishCurveRange<Mode> (b, j0, m, k, end, i, sub, runStart, runDrive);
        // Moves the position past the range: sub = 2 and 94 samples at factor 4 make 96 steps,
        // which add 24 to i and leave sub at 0.
        const int steps = sub + (end - k);
        i += steps / factor;
        sub = steps % factor;
        k = end;
    }
}

template <int Mode>
void ClipperStage::finishCurveRange (const BlockSetup& b, int j0, int m, int k0, int k1, int i, int sub, int runStart,
                                     const float* runDrive) noexcept
{
    // The general version: it takes each sample through the states after the curve,
    // shapeAfterCurve and finishSample, and so copes with mono, silent samples, a running
    // crossfade and a changing wet amount.
    const Scratch& s = scratch;
    const ClipEngineParams& p = params;
    const int numUsed = b.right != nullptr ? 2 : 1;
    for (int k = k0; k < k1; ++k)
    {
        const float c = s.ceiling[k];
        const float d = runDrive[i - runStart];
        const ClipCurves::Coefficients& coeffs = *s.coefficientsAt[k];
        const float comp = b.compensation[i];
        const int j = j0 + k;
        const bool silent = ClipCurves::isSilent (coeffs);

        for (int ch = 0; ch < numUsed; ++ch)
        {
            const float xn = s.normalised[ch][k];
            // A silent sample passes 0 on and doesn't advance the curve's state, as its slots hold
            // no real result.
            const float v = silent ? 0.0f
                                   : curves.advanceAfter<Mode> (coeffs, ch, p, s.shaped[ch][k],
                                                                s.curveSlots[ch] + k, m);
            const float shaped = ClipCurves::shapeAfterCurve<Mode> (coeffs, ch, xn, d, v, comp, *this);
            (ch == 0 ? b.left : b.right)[j] = finishSample (ch, xn, shaped, c, b.postLowCutOn);
        }

        if (crossfading && --crossfadeRemaining <= 0)
            finishCrossfade();
        if (++sub == b.factor)
        {
            sub = 0;
            ++i;
        }
    }
}

template <int Mode>
bool ClipperStage::finishCurveRangeInPairs (const BlockSetup& b, int j0, int m, int k0, int k1) noexcept
{
    // All refusals come before the first change of state, because the caller then processes the
    // same range again with finishCurveRange. A running crossfade is refused since it may end
    // inside the range.
    Scratch& s = scratch;
    if (b.right == nullptr || s.anySilent || s.tapeLowPassMixed || crossfading)
        return false;
    Channel& left = chans[0];
    Channel& right = chans[1];

    // A section at rest in both channels stays so over the range (no
    // redesign falls inside it); one with a real design runs for every sample.
    // Anything else (an identity design whose memory has not yet died away)
    // decides sample by sample, as finishCurveRange does.
    enum class Use { skip, run, mixed };
    const auto use = [] (const Biquad& l, const Biquad& r) noexcept
    {
        if (l.isTransparent() && r.isTransparent())
            return Use::skip;
        if (! l.hasIdentityDesign() && ! r.hasIdentityDesign())
            return Use::run;
        return Use::mixed;
    };
    const Use usePeak1 = use (left.peak1, right.peak1);
    const Use usePeak2 = use (left.peak2, right.peak2);
    if (usePeak1 == Use::mixed || usePeak2 == Use::mixed)
        return false;

    // The mode high-pass: off at zero wet, else at a wet amount that holds.
    if (left.wet.remaining != 0 || right.wet.remaining != 0)
        return false;
    // Both ramps are at rest by now, so each channel has one constant wet amount. At 0 the mix w +
    // (filtered - w) * 0 is just w, and the filter can be left out.
    const bool highPassOn = left.wet.current != 0.0f;
    if (highPassOn != (right.wet.current != 0.0f))
        return false;

    // Each step below runs over the whole range before the next, so each
    // loop holds one or two recursions (both channels side by side) or none.
    float* const valueL = s.shaped[0];
    float* const valueR = s.shaped[1];

    // The states after the curve.
    if constexpr (ClipCurves::hasStateAfter<Mode>)
    {
        const ClipEngineParams p = params; // a local copy: nothing in the loop can change it
        // The loop advances local copies; without the write-back after it, the next range would
        // start from outdated states.
        ClipCurves::ModeState stateL = curves.state (0, Mode), stateR = curves.state (1, Mode);
        for (int k = k0; k < k1; ++k)
        {
            const ClipCurves::Coefficients& coeffs = *s.coefficientsAt[k];
            // The last argument is the distance between a sample's slots. It is the piece length
            // m, not the length of this range.
            valueL[k] = ClipCurves::advanceAfterOn<Mode> (stateL, coeffs, p, valueL[k], s.curveSlots[0] + k, m);
            valueR[k] = ClipCurves::advanceAfterOn<Mode> (stateR, coeffs, p, valueR[k], s.curveSlots[1] + k, m);
        }
        curves.state (0, Mode) = stateL;
        curves.state (1, Mode) = stateR;
    }

    // The emphasis (processEmphasis).
    runEmphasisInPairs (usePeak1 == Use::run, usePeak2 == Use::run, Mode == ClipCurves::tape && s.tapeLowPassOn, k0, k1);

    // The wet share and the loudness compensation (shapeAfterCurve), then the
    // mode high-pass at its resting wet amount (processModeBiquads).
    for (int ch = 0; ch < 2; ++ch)
    {
        float* v = s.shaped[ch];
        const float* x = s.normalised[ch];
        // The mix moves from the input towards the shaped value: input 0.4, shaped 0.8 and wet
        // 0.25 give 0.5 before compensation.
        int k = k0;
        for (; k + 4 <= k1; k += 4)
        {
            const Float4 xk = Float4::load (x + k);
            ((xk + Float4::load (s.wet + k) * (Float4::load (v + k) - xk)) * Float4::load (s.compensation + k)).store (v + k);
        }
        for (; k < k1; ++k)
            v[k] = (x[k] + s.wet[k] * (v[k] - x[k])) * s.compensation[k];
    }
    if (highPassOn)
    {
        // The pair carries both filters' memories through the loop. They must be stored back
        // afterwards, or the next range would start with old ones.
        BiquadPair highPass (left.modeHighPass[(size_t) activeSet], right.modeHighPass[(size_t) activeSet]);
        const Double2 wet = Double2::set ((double) left.wet.current, (double) right.wet.current);
        for (int k = k0; k < k1; ++k)
        {
            const Double2 w = Double2::set (valueL[k], valueR[k]);
            const Double2 y = w + (highPass.process (w) - w) * wet;
            valueL[k] = (float) y.lane (0);
            valueR[k] = (float) y.lane (1);
        }
        highPass.storeTo (left.modeHighPass[(size_t) activeSet], right.modeHighPass[(size_t) activeSet]);
    }

    // finishSample: held to +-1, the gain reduction, back at the ceiling, the
    // post low cut and the ceiling's hold.
    const Float4 one = Float4::broadcast (1.0f), tiny = Float4::broadcast (1.0e-9f);
    const auto holdTo = [] (Float4 v, Float4 limit) noexcept
    {
        const Float4 low = Float4::broadcast (0.0f) - limit; // limits are positive
        const Float4 raised = select (low > v, low, v);
        return select (limit < raised, limit, raised);
    };
    float* const out[2] = { b.left + j0, b.right + j0 };
    for (int ch = 0; ch < 2; ++ch)
    {
        Channel& chan = chans[(size_t) ch];
        float* v = s.shaped[ch];
        const float* x = s.normalised[ch];
        // With the post low cut on, the result stays in the scratch for the filter below to read;
        // otherwise it goes straight to the output.
        float* target = b.postLowCutOn ? v : out[ch];
        Float4 minRatio = Float4::broadcast (chan.minRatio);
        int k = k0;
        for (; k + 4 <= k1; k += 4)
        {
            const Float4 shaped = ClipCurves::clampSym (Float4::load (v + k), 1.0f);
            const Float4 y = ClipCurves::clampSym (shaped, 1.0f);
            const Float4 level = abs (Float4::load (x + k));
            const Float4::Mask over = level > one;
            if (over.any()) // the ratio counts only where the input was over the ceiling
            {
                // An input of 2 that comes out as 0.9 gives a ratio of about 0.45, or -6.9 dB.
                // Lanes at or under the ceiling keep the minimum they had.
                const Float4 a = select (abs (shaped) > one, one, abs (y) + tiny);
                minRatio = select (over, min (minRatio, a / (level + tiny)), minRatio);
            }
            const Float4 scaled = y * Float4::load (s.ceiling + k);
            (b.postLowCutOn ? scaled : holdTo (scaled, Float4::load (s.ceiling + k))).store (target + k);
        }
        // Folds the four lanes into one minimum before the last few samples, fewer than four, are
        // compared with it.
        float lowest = minRatio.lane (0);
        for (int lane = 1; lane < 4; ++lane)
            lowest = std::min (lowest, minRatio.lane (lane));
        chan.minRatio = lowest;
        for (; k < k1; ++k)
        {
            const float shaped = ClipCurves::clampSym (v[k], 1.0f);
            const float y = ClipCurves::clampSym (shaped, 1.0f);
            const float level = std::fabs (x[k]);
            if (level > 1.0f)
            {
                const float a = std::fabs (shaped) > 1.0f ? 1.0f : std::fabs (y) + 1.0e-9f;
                const float ratio = a / (level + 1.0e-9f);
                chan.minRatio = ratio < chan.minRatio ? ratio : chan.minRatio;
            }
            const float scaled = y * s.ceiling[k];
            target[k] = b.postLowCutOn ? scaled : ClipCurves::clampSym (scaled, s.ceiling[k]);
        }
    }
    if (b.postLowCutOn)
    {
        BiquadPair postLowCut (left.postLowCut, right.postLowCut);
        for (int k = k0; k < k1; ++k)
        {
            // A high-pass can push peaks above the level it was given, so both channels are held
            // to the ceiling once more after it.
            const Double2 filtered = postLowCut.process (Double2::set (valueL[k], valueR[k]));
            out[0][k] = ClipCurves::clampSym ((float) filtered.lane (0), s.ceiling[k]);
            out[1][k] = ClipCurves::clampSym ((float) filtered.lane (1), s.ceiling[k]);
        }
        postLowCut.storeTo (left.postLowCut, right.postLowCut);
    }
    return true;
}

namespace
{
// The emphasis sections that run, over both channels' values in place
// (ClipperStage::processEmphasis, in double precision between the sections).
template <bool Peak1, bool Peak2, bool TapeLowPass>
void emphasise (BiquadPair& peak1, BiquadPair& peak2, BiquadPair& tapeLowPass, float* left, float* right, int k0,
                int k1) noexcept
{
    for (int k = k0; k < k1; ++k)
    {
        Double2 e = Double2::set (left[k], right[k]);
        // Decided at compile time, so a section that is not in use costs no test per sample.
        if constexpr (Peak1)
            e = peak1.process (e);
        if constexpr (Peak2)
            e = peak2.process (e);
        if constexpr (TapeLowPass)
            e = tapeLowPass.process (e);
        left[k] = (float) e.lane (0);
        right[k] = (float) e.lane (1);
    }
}
} // namespace

void ClipperStage::runEmphasisInPairs (bool runPeak1, bool runPeak2, bool runTapeLowPass, int k0, int k1) noexcept
{
    // Also keeps the value 0 away from the switch, whose default case runs all three sections.
    if (! (runPeak1 || runPeak2 || runTapeLowPass))
        return;
    Channel& l = chans[0];
    Channel& r = chans[1];
    BiquadPair peak1 (l.peak1, r.peak1), peak2 (l.peak2, r.peak2), tapeLowPass (l.tapeLowPass, r.tapeLowPass);
    float* left = scratch.shaped[0];
    float* right = scratch.shaped[1];
    // One bit per section: the first peak together with the tape low-pass gives 1 + 4 = 5.
    switch ((runPeak1 ? 1 : 0) | (runPeak2 ? 2 : 0) | (runTapeLowPass ? 4 : 0))
    {
        case 1: emphasise<true, false, false> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        case 2: emphasise<false, true, false> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        case 3: emphasise<true, true, false> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        case 4: emphasise<false, false, true> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        case 5: emphasise<true, false, true> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        case 6: emphasise<false, true, true> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
        default: emphasise<true, true, true> (peak1, peak2, tapeLowPass, left, right, k0, k1); break;
    }
    // Only the sections that ran have new memories to hand back to the channels.
    if (runPeak1)
        peak1.storeTo (l.peak1, r.peak1);
    if (runPeak2)
        peak2.storeTo (l.peak2, r.peak2);
    if (runTapeLowPass)
        tapeLowPass.storeTo (l.tapeLowPass, r.tapeLowPass);
}

template <int Mode, typename CoefficientsAt>
void ClipperStage::evaluateCurveCalls (float* slots, int m, CoefficientsAt&& coefficients) noexcept
{
    constexpr int numCalls = ClipCurves::transcendentalCount<Mode>;
    if constexpr (Mode == ClipCurves::soft)
    {
        // The second argument of this curve is built from the first result, so its calls take two
        // passes over m values each. The other curves have all their arguments ready and need only
        // one.
        curves.evaluateTranscendentals<Mode> (slots, m);
        for (int k = 0; k < m; ++k)
            slots[m + k] = ClipCurves::softSecondArgument (coefficients (k), slots[k]);
        curves.evaluateTranscendentals<Mode> (slots + m, m);
    }
    else
    {
        curves.evaluateTranscendentals<Mode> (slots, numCalls * m);
    }
}

template <int Mode, bool Uniform>
void ClipperStage::runCurveSteps (const BlockSetup& b, int m) noexcept
{
    // With one set of coefficients for the whole piece (Uniform) the steps
    // without state are plain loops over arrays, which the compiler runs
    // several samples at a time.
    constexpr bool curveReadsSlew = Mode == ClipCurves::fet || Mode == ClipCurves::console;
    constexpr int numCalls = ClipCurves::transcendentalCount<Mode>;
    Scratch& s = scratch;
    const ClipEngineParams p = params; // a local copy: nothing in the loops can change it
    const int numUsed = b.right != nullptr ? 2 : 1;
    // In the uniform case the first sample's coefficients stand for the whole piece; otherwise
    // each sample looks up its own.
    const ClipCurves::Coefficients c0 = *s.coefficientsAt[0];
    const bool silent0 = ClipCurves::isSilent (c0);

    for (int ch = 0; ch < numUsed; ++ch)
    {
        const float* in = s.input[ch];
        const float* ceiling = s.ceiling;
        const float* envelope = s.envelope[ch];
        const float* slew = s.slew[ch];
        float* normalised = s.normalised[ch];
        float* slots = s.curveSlots[ch];
        // Puts the input in units of the ceiling: 0.5 against a ceiling of 0.25 becomes 2, twice
        // the limit. This is done for silent samples too, because finishCurveRange reads it for
        // them.
        for (int k = 0; k < m; ++k)
            normalised[k] = ClipCurves::clampSym (in[k] / ceiling[k], maxNormalisedInput);
        // A wholly silent piece needs no more than the normalised input: the paired path declines
        // it, and finishCurveRange does not read the shaped values or slots of silent samples.
        if (Uniform && silent0)
            continue;

        const auto slewAt = [&] (int k) { return curveReadsSlew ? slew[k] : 0.0f; };
        float* shaped = s.shaped[ch];
        if constexpr (Uniform)
        {
            // Four samples at a time, the rest one by one: the same operations either way.
            const int whole = m & ~3;
            // Clearing the two lowest bits rounds down to a multiple of four, so m = 10 runs 8
            // samples here and leaves 2 for the loop below.
            for (int k = 0; k < whole; k += 4)
            {
                const Float4 slew4 = curveReadsSlew ? Float4::load (slew + k) : Float4::broadcast (0.0f);
                ClipCurves::curveInputs<Mode> (c0, ch, p, Float4::load (normalised + k),
                                               ClipCurves::clampUnit (Float4::load (envelope + k)), slew4, slots + k, m);
            }
            for (int k = whole; k < m; ++k)
                ClipCurves::curveInputs<Mode> (c0, ch, p, normalised[k], ClipCurves::clampUnit (envelope[k]), slewAt (k),
                                               slots + k, m);
            // Each sample's state depends on the one before, so this runs one by one, after the
            // inputs are written and before the calls use them.
            if constexpr (ClipCurves::hasStateBefore<Mode>)
                for (int k = 0; k < m; ++k)
                    curves.advanceBefore<Mode> (c0, ch, p, slots + k, m);
            evaluateCurveCalls<Mode> (slots, m, [&] (int) -> const ClipCurves::Coefficients& { return c0; });
            for (int k = 0; k < whole; k += 4)
            {
                const Float4 slew4 = curveReadsSlew ? Float4::load (slew + k) : Float4::broadcast (0.0f);
                ClipCurves::curveShape<Mode> (c0, p, slew4, slots + k, m).store (shaped + k);
            }
            for (int k = whole; k < m; ++k)
                shaped[k] = ClipCurves::curveShape<Mode> (c0, p, slewAt (k), slots + k, m);
        }
        else
        {
            // Arguments of the silent samples are zeroed so the calls see defined values.
            const auto silentAt = [&] (int k) { return ClipCurves::isSilent (*s.coefficientsAt[k]); };
            const auto coefficients = [&] (int k) -> const ClipCurves::Coefficients& { return *s.coefficientsAt[k]; };
            // Input and state are taken together for each sample, so a silent sample can skip both
            // and leave the curve's state untouched.
            for (int k = 0; k < m; ++k)
            {
                if (silentAt (k))
                {
                    // Slots are grouped by argument, with argument a of sample k at a * m + k, so
                    // each function's arguments lie next to each other.
                    for (int a = 0; a < numCalls; ++a)
                        slots[a * m + k] = 0.0f;
                    continue;
                }
                ClipCurves::curveInputs<Mode> (coefficients (k), ch, p, normalised[k],
                                               ClipCurves::clampUnit (envelope[k]), slewAt (k), slots + k, m);
                if constexpr (ClipCurves::hasStateBefore<Mode>)
                    curves.advanceBefore<Mode> (coefficients (k), ch, p, slots + k, m);
            }
            evaluateCurveCalls<Mode> (slots, m, coefficients);
            for (int k = 0; k < m; ++k)
                shaped[k] = silentAt (k) ? 0.0f : ClipCurves::curveShape<Mode> (coefficients (k), p, slewAt (k), slots + k, m);
        }
    }
}

template <bool ComputeSlew, bool FollowLevel>
void ClipperStage::detectPiece (const BlockSetup& b, int j0, int m) noexcept
{
    // Fills the scratch in a fixed order: input, level, slew. The slew has to come last because
    // the level step borrows its buffers, and both work on the input after the pre low cut.
    Scratch& s = scratch;
    const bool stereo = b.right != nullptr;
    const int numUsed = stereo ? 2 : 1;
    float* const in[maxChannels] = { b.left + j0, stereo ? b.right + j0 : nullptr };

    // Non-finite input is taken as silence so it never reaches a filter state.
    for (int ch = 0; ch < numUsed; ++ch)
    {
        const float* x = in[ch];
        float* out = s.input[ch];
        for (int k = 0; k < m; ++k)
            out[k] = std::isfinite (x[k]) ? x[k] : 0.0f;
        if (b.preLowCutOn)
        {
            Biquad& f = chans[(size_t) ch].preLowCut;
            for (int k = 0; k < m; ++k)
                out[k] = (float) f.process (out[k]);
        }
    }

    Channel& left = chans[0];
    Channel& right = chans[1];
    if constexpr (FollowLevel)
    {
        // Level detector: rises with the attack, falls with the release.
        const float attack = attackCoeff, release = releaseCoeff;
        // The two weights add up to 1, so the envelope settles at the level itself. With a
        // coefficient of 0.9, an envelope of 0.2 and a level of 1, the next value is 0.18 + 0.1 =
        // 0.28.
        const float attackRest = 1.0f - attack, releaseRest = 1.0f - release;
        const auto follow = [&] (float& envelope, const float* level, float* out) noexcept
        {
            float e = envelope;
            for (int k = 0; k < m; ++k)
            {
                const float q = level[k];
                const bool rising = e < q;
                e = (rising ? attack : release) * e + (rising ? attackRest : releaseRest) * q;
                out[k] = e;
            }
            envelope = e;
        };

        if (stereo && b.linked)
        {
            // Both channels follow the same level; when their envelopes already
            // agree they stay equal, so one recursion serves both.
            float* level = s.slew[1]; // free until the slew is computed below
            const float* xl = s.input[0];
            const float* xr = s.input[1];
            int k = 0;
            for (; k + 2 <= m; k += 2) // two samples side by side, as below
            {
                const Double2 l = Double2::set (xl[k], xl[k + 1]), r = Double2::set (xr[k], xr[k + 1]);
                // The linked level is the root of the mean square of both channels: 0.6 and 0.8
                // give sqrt((0.36 + 0.64) / 2), about 0.707.
                const Double2 v = sqrt ((l * l + r * r) * 0.5);
                level[k] = (float) v.lane (0);
                level[k + 1] = (float) v.lane (1);
            }
            for (; k < m; ++k)
                level[k] = (float) std::sqrt (((double) xl[k] * xl[k] + (double) xr[k] * xr[k]) * 0.5);
            // Compared bit by bit, since one recursion can replace two only if they start from
            // identical values. After a mono or unlinked block the envelopes can differ, and each
            // channel then follows the shared level from its own value.
            if (std::memcmp (&left.envelope, &right.envelope, sizeof (float)) == 0)
            {
                follow (left.envelope, level, s.envelope[0]);
                right.envelope = left.envelope;
                std::copy_n (s.envelope[0], m, s.envelope[1]);
            }
            else
            {
                follow (left.envelope, level, s.envelope[0]);
                follow (right.envelope, level, s.envelope[1]);
            }
        }
        else
        {
            for (int ch = 0; ch < numUsed; ++ch)
            {
                float* level = s.slew[ch]; // free until the slew is computed below
                for (int k = 0; k < m; ++k)
                    level[k] = std::fabs (s.input[ch][k]);
                follow (chans[(size_t) ch].envelope, level, s.envelope[ch]);
            }
        }
    }

    // Slew against the sample slewN steps back, in the scale of 44.1 kHz.
    const int back = b.slewN;
    const float scale = b.slewR;
    // The sample k is measured against: back steps earlier in the piece, or
    // from the ring (which holds the last samples of the pieces before) for the
    // first ones. The ring takes this piece's last samples afterwards.
    const auto earlier = [&] (const Channel& c, const float* x, int k) noexcept
    {
        // slewWrite is the place the piece's first sample will take, so earlier samples lie before
        // it. In a ring of 8 with slewWrite = 1, k = 0 and back = 3, the index is -2 & 7 = 6.
        return k >= back ? x[k - back] : c.slewHistory[(size_t) ((c.slewWrite + k - back) & (maxSlewSpacing - 1))];
    };
    const auto keepLast = [&] (Channel& c, const float* x) noexcept
    {
        // A long piece writes only the samples that will remain: with m = 10 and a ring of 8, k
        // runs from 2 to 9. The position still moves on by all of m, which agrees with it after
        // wrapping.
        for (int k = std::max (0, m - maxSlewSpacing); k < m; ++k)
            c.slewHistory[(size_t) ((c.slewWrite + k) & (maxSlewSpacing - 1))] = x[k];
        c.slewWrite = (c.slewWrite + m) & (maxSlewSpacing - 1);
    };
    if constexpr (ComputeSlew)
    {
        const Float4 scale4 = Float4::broadcast (scale);
        for (int ch = 0; ch < numUsed; ++ch)
        {
            Channel& c = chans[(size_t) ch];
            const float* x = s.input[ch];
            float* slew = s.slew[ch];
            int k = 0;
            // These samples look back beyond the start of the piece, so they must be done before
            // keepLast overwrites the ring. From k = back on, the earlier sample lies in the piece
            // itself.
            for (; k < std::min (back, m); ++k)
                slew[k] = std::fabs (x[k] - earlier (c, x, k)) * scale;
            for (; k + 4 <= m; k += 4)
                (abs (Float4::load (x + k) - Float4::load (x + k - back)) * scale4).store (slew + k);
            for (; k < m; ++k)
                slew[k] = std::fabs (x[k] - x[k - back]) * scale;
            keepLast (c, x);
        }
        // Linked channels both take the larger slew, so a fast edge on one side affects the two
        // curves alike.
        if (stereo && b.linked)
            for (int k = 0; k < m; ++k)
                s.slew[0][k] = s.slew[1][k] = std::max (s.slew[0][k], s.slew[1][k]);
        left.lastSlew = s.slew[0][m - 1];
        if (stereo)
            right.lastSlew = s.slew[1][m - 1];
    }
    else
    {
        // Only the last sample's slew is kept, and the history ring.
        float last[maxChannels] = { 0.0f, 0.0f };
        for (int ch = 0; ch < numUsed; ++ch)
        {
            Channel& c = chans[(size_t) ch];
            const float* x = s.input[ch];
            // Has to be read before keepLast, because in a piece no longer than the spacing the
            // earlier sample still comes from the ring.
            last[ch] = std::fabs (x[m - 1] - earlier (c, x, m - 1)) * scale;
            keepLast (c, x);
        }
        if (stereo && b.linked)
            last[0] = last[1] = std::max (last[0], last[1]);
        left.lastSlew = last[0];
        if (stereo)
            right.lastSlew = last[1];
    }
}

// Tells runBlock whether the mode high-pass can alter the output. The test on the remaining ramp
// catches a wet amount that stands at 0 but is about to rise.
bool ClipperStage::modeFilterHeard (int numUsed) const noexcept
{
    if (crossfading)
        return true;
    for (int ch = 0; ch < numUsed; ++ch)
        if (chans[(size_t) ch].wet.remaining != 0 || chans[(size_t) ch].wet.current != 0.0f)
            return true;
    return false;
}

void ClipperStage::shapeSilentPiece (const BlockSetup& b, int j0, int m, int runStart, const float* runCeiling) noexcept
{
    // No curve and no filter is heard: each sample is the input normalised to
    // the ceiling, held within it, and scaled back. The emphasis designs still
    // follow the drive as the sample loop would have asked for them.
    const int factor = b.factor;
    Scratch& s = scratch;
    // Rounds up: with factor 4 and j0 = 10 this is host sample 3, as host sample 2 began in an
    // earlier piece.
    const int firstHost = (j0 + factor - 1) / factor; // the first host sample starting in this piece
    // Rounds up to a multiple of the interval, but not below one whole interval because process()
    // has handled sample 0. With an interval of 32, host sample 40 gives 64 and host sample 0
    // gives 32.
    const int firstRedesign = std::max (emphasisInterval, (firstHost + emphasisInterval - 1) / emphasisInterval * emphasisInterval);
    // The drive is read from the block and not from the run's table, so it has to be clamped again
    // here.
    for (int i = firstRedesign; i * factor < j0 + m; i += emphasisInterval)
        designModeEmphasis (clipMode, ClipCurves::emphasisAmount (ClipCurves::clampUnit (b.drive[i])), b.rate);

    // The ceiling of each clip-rate sample.
    float* ceilings = s.ceiling;
    if (factor == 1)
    {
        std::copy_n (runCeiling + (j0 - runStart), m, ceilings);
    }
    else
    {
        int i = j0 / factor;
        int sub = j0 - i * factor;
        // Fills one host sample's share at a time. Only the first share can be partial, when the
        // piece starts inside a host sample; sub is 0 from then on.
        for (int k = 0; k < m; ++i, sub = 0)
        {
            const int count = std::min (factor - sub, m - k);
            std::fill_n (ceilings + k, count, runCeiling[i - runStart]);
            k += count;
        }
    }

    const Float4 one = Float4::broadcast (1.0f), minusOne = Float4::broadcast (-1.0f);
    const Float4 inputLimit = Float4::broadcast (maxNormalisedInput), inputFloor = Float4::broadcast (-maxNormalisedInput);
    const Float4 tiny = Float4::broadcast (1.0e-9f);
    const auto clampTo = [] (Float4 v, Float4 low, Float4 high) noexcept
    { return select (v < low, low, select (v > high, high, v)); };

    const bool stereo = b.right != nullptr;
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
    {
        const float* x = s.input[ch];
        float* out = (ch == 0 ? b.left : b.right) + j0;
        Channel& chan = chans[(size_t) ch];
        // Starts from the channel's minimum so far, so the result covers the whole block and not
        // just this piece.
        Float4 minRatio = Float4::broadcast (chan.minRatio);
        int k = 0;
        for (; k + 4 <= m; k += 4)
        {
            const Float4 c = Float4::load (ceilings + k);
            const Float4 xn = clampTo (Float4::load (x + k) / c, inputFloor, inputLimit);
            const Float4 y = clampTo (xn, minusOne, one); // the curve's output, held to +-1 twice
            const Float4 level = abs (xn);
            const Float4::Mask over = level > one;
            if (over.any()) // the ratio counts only where the input was over the ceiling
                minRatio = select (over, min (minRatio, (abs (y) + tiny) / (level + tiny)), minRatio);
            const Float4 scaled = y * c;
            clampTo (scaled, Float4::broadcast (0.0f) - c, c).store (out + k);
        }
        float lowest = minRatio.lane (0);
        for (int lane = 1; lane < 4; ++lane)
            lowest = std::min (lowest, minRatio.lane (lane));
        chan.minRatio = lowest;
        for (; k < m; ++k)
        {
            const float c = ceilings[k];
            const float xn = ClipCurves::clampSym (x[k] / c, maxNormalisedInput);
            const float y = ClipCurves::clampSym (xn, 1.0f);
            const float level = std::fabs (xn);
            // An input at three times the ceiling comes out at 1, which gives a ratio of about
            // 0.333, or -9.5 dB.
            if (level > 1.0f)
            {
                const float ratio = (std::fabs (y) + 1.0e-9f) / (level + 1.0e-9f);
                chan.minRatio = ratio < chan.minRatio ? ratio : chan.minRatio;
            }
            out[k] = ClipCurves::clampSym (y * c, c);
        }
    }
}

template <int Mode>
float ClipperStage::shapeSample (int channel, const ClipCurves::Coefficients& coeffs, float x, float c, float d,
                                 float envelope, float slew, float comp, const ClipEngineParams& p,
                                 bool postLowCutOn) noexcept
{
    // The curve works in units of the ceiling, and finishSample scales back by the same c.
    // runBlock has already raised c to at least minCeiling, so the division is defined.
    const float xn = ClipCurves::clampSym (x / c, maxNormalisedInput);
    const float shaped = curves.shapeWithCoefficients<Mode> (coeffs, channel, p, xn, d, envelope, slew, comp, *this);
    return finishSample (channel, xn, shaped, c, postLowCutOn);
}

// Limits one shaped sample, records its gain reduction and scales it back. The ratio is taken
// before the post low cut, so what that filter removes does not count as gain reduction.
float ClipperStage::finishSample (int channel, float xn, float shaped, float c, bool postLowCutOn) noexcept
{
    Channel& ch = chans[(size_t) channel];
    const float y = ClipCurves::clampSym (shaped, 1.0f);
    const float level = std::fabs (xn);
    if (level > 1.0f)
    {
        // The small constant is in both parts of the ratio, so an output of 0 still gives a
        // positive number for the logarithm.
        const float a = std::fabs (shaped) > 1.0f ? 1.0f : std::fabs (y) + 1.0e-9f;
        const float ratio = a / (level + 1.0e-9f);
        ch.minRatio = ratio < ch.minRatio ? ratio : ch.minRatio;
    }
    float out = y * c;
    if (postLowCutOn)
        out = (float) ch.postLowCut.process (out);
    // Comes after the filter, because a high-pass can raise peaks above the level it was given.
    return ClipCurves::clampSym (out, c);
}

void ClipperStage::process (float* const* channels, int numChannels, int factor, int hostLength, float clipRate,
                            const float* ceiling, const float* drive, float* compensation, bool dualMono,
                            const DeveloperSnapshot& dev) noexcept
{
    // A request with a missing buffer or no samples returns before any state or output is touched.
    if (channels == nullptr || numChannels < 1 || factor < 1 || hostLength < 1 || ceiling == nullptr
        || drive == nullptr || compensation == nullptr)
        return;
    // Channels beyond maxChannels are neither read nor written.
    const int numUsed = std::min (numChannels, maxChannels);
    for (int c = 0; c < numUsed; ++c)
        if (channels[c] == nullptr)
            return;

    const float rate = usableRate (clipRate);

    // Low cuts before and after the curve.
    const float pre = ClipEngineParams::clampOr (dev.preLowCut, 0.0f, lowCutMaxHz, 0.0f);
    const float post = ClipEngineParams::clampOr (dev.postLowCut, 0.0f, lowCutMaxHz, 0.0f);
    // After prepare() the stored requests are -1, so the first block gets its low cuts here.
    if (differs (pre, lowCutPre, lowCutValueTolerance) || differs (post, lowCutPost, lowCutValueTolerance)
        || differs (rate, lowCutRate, rateTolerance))
        designLowCuts (pre, post, rate);

    // Comes before handleModeChange, which relies on the crossfade length for the current rate and
    // on a valid reference mode.
    if (differs (rate, modeFilterRate, rateTolerance))
        setupModeFilters (rate);

    if (rate != coeffRate)
    {
        coeffRate = rate;
        // The share of the envelope kept per sample. A time of 0.001 s at 44100 Hz gives exp(-1 /
        // 44.1), about 0.978.
        attackCoeff = (float) std::exp (-1.0 / (attackSeconds * (double) rate));
        releaseCoeff = (float) std::exp (-1.0 / (releaseSeconds * (double) rate));
        dcCoeff = (float) std::exp (-1.0 / (dcSeconds * (double) rate));
    }

    // Built after the rate-dependent coefficients, because it takes a copy of dcCoeff.
    params = ClipEngineParams::fromSnapshot (dev, clipMode, rate, factor, dcCoeff);
    // Must be filled before designModeEmphasis, which multiplies its gains by these values;
    // replacing non-finite ones keeps NaN out of the filter designs.
    for (size_t m = 0; m < modeEq.size(); ++m)
        modeEq[m] = std::isfinite (dev.modeEq[m]) ? dev.modeEq[m] : DevDefaults::modeEq;

    const bool stereo = numUsed == 2;
    designModeEmphasis (clipMode, ClipCurves::emphasisAmount (ClipCurves::clampUnit (drive[0])), rate);

    // Has to come before the loop below, which checks whether a crossfade is now running.
    handleModeChange (rate);
    for (auto& ch : chans)
    {
        ch.wet.setTarget (modeWetAmount (clipMode));
        // With no crossfade running, a fade position left above 0 is led back by a ramp instead of
        // a jump.
        if (! crossfading && ch.crossfade.current != 0.0f)
        {
            ch.crossfade.setRampLength (crossfadeLength);
            ch.crossfade.setTarget (0.0f);
        }
        // The ratio is measured anew for each block; if no sample goes over the ceiling it stays
        // at 1 and the reading is 0 dB.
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
    // A mono block is not linked, as detectPiece would then read a second channel that is not
    // there.
    b.linked = stereo && ! dualMono;
    b.preLowCutOn = pre >= lowCutActiveHz;
    b.postLowCutOn = post >= lowCutActiveHz;
    b.slewN = slewSpacing (rate);
    b.slewR = slewScale (rate);
    b.rate = rate;

    // Picks the mode once per block, so the sample loops are compiled for one curve and need no
    // test of the mode.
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

    // Read only after the whole block, when each channel's minimum is final. A mono block shows
    // the left value on both sides.
    grDbL = gainReductionDb (chans[0].minRatio);
    grDbR = stereo ? gainReductionDb (chans[1].minRatio) : grDbL;
}
