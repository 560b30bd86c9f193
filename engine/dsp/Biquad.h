#pragma once

// Second-order IIR section in double precision, transposed direct form II, with
// the Audio EQ Cookbook designs. It remembers what it was designed for, so a
// caller may ask for the same design every block and only pays when the inputs
// actually moved beyond the tolerances below.
class Biquad
{
public:
    enum class Type
    {
        none,
        highPass,
        lowPass,
        peaking
    };

    // How far a design input may drift before the coefficients are recomputed.
    static constexpr double rateTolerance = 0.01;  // Hz
    static constexpr double freqTolerance = 0.1;   // Hz
    static constexpr double qTolerance = 0.001;
    static constexpr double gainTolerance = 0.001; // dB

    // Designs the section unless it already holds an equal design (within the
    // tolerances). The state is kept either way. Returns true when recomputed.
    // Unusable inputs (non-finite, rate or frequency not positive) give a
    // pass-through section rather than unstable coefficients.
    bool design (Type type, double rate, double freq, double q, double gainDb = 0.0) noexcept;

    // Same coefficients and design inputs as another section; own state kept.
    void copyDesignFrom (const Biquad& other) noexcept;

    // The next design() recomputes whatever it is asked for.
    void invalidate() noexcept { designed = false; }
    bool isDesigned() const noexcept { return designed; }

    void clear() noexcept { z1 = z2 = 0.0; }

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // True when process() would return its input unchanged and leave the state
    // at zero (a peaking section at 0 dB with a clear state), so callers may skip it.
    bool isTransparent() const noexcept { return identity && z1 == 0.0 && z2 == 0.0; }
    // The design passes its input through (it stays so until designed again).
    bool hasIdentityDesign() const noexcept { return identity; }

    // The section's memory, for stepping it elsewhere (BiquadPair) and handing it back.
    struct State
    {
        double z1, z2;
    };
    State getState() const noexcept { return { z1, z2 }; }
    void setState (State s) noexcept
    {
        z1 = s.z1;
        z2 = s.z2;
    }

    Type getType() const noexcept { return type; }
    double getRate() const noexcept { return designRate; }
    double getFrequency() const noexcept { return designFreq; }
    double getQ() const noexcept { return designQ; }
    double getGainDb() const noexcept { return designGain; }

    struct Coefficients
    {
        double b0, b1, b2, a1, a2; // normalised by a0
    };
    Coefficients getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

    // Magnitude of the designed response at a frequency (for checks and displays).
    double magnitudeAt (double freq) const noexcept;

private:
    void setPassThrough() noexcept;

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
    bool identity = true;

    bool designed = false;
    Type type = Type::none;
    double designRate = 0.0, designFreq = 0.0, designQ = 0.0, designGain = 0.0;
};
