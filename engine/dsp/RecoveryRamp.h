#pragma once

// After a fault or a stuck-chain reset the current sub-block fades out and the
// following audio fades back in, so a recovery never clicks.
class RecoveryRamp
{
public:
    static constexpr double fadeInSeconds = 0.008;   // fade-in after a recovery
    static constexpr double fadeOutSeconds = 0.005;  // fade-out of the faulty sub-block
    static constexpr int fallbackFadeInSamples = 352; // 8 ms at 44.1 kHz, for a missing rate
    static constexpr int fallbackFadeOutSamples = 220; // 5 ms at 44.1 kHz, for a missing rate
    static constexpr float restThreshold = 0.999999f;

    // floor(0.008 * rate); 352 when the rate is not positive.
    static int fadeInLength (double rate) noexcept;
    // 0.005 * rate rounded to nearest, halves to even; 220 when the rate is not
    // positive; clamped to 1..blockLength (0 when the block is empty).
    static int fadeOutLength (double rate, int blockLength) noexcept;

    void prepare (double hostRate) noexcept;
    // At rest: value = target = 1, nothing left to ramp.
    void reset() noexcept;
    // Value 0 rising to 1 over the fade-in length (stays at 1 when that length is 0).
    void arm() noexcept;

    // Without trigger: while the ramp rises, advance it once per sample and
    // multiply every channel by it. With trigger: fade the block out (unless it
    // is marked silent), then arm.
    void apply (float* const* ch, int numChannels, int n, bool trigger, bool bufferIsSilent, double rate) noexcept;

    // Linear fade to silence over fadeOutLength (rate, n) samples: sample k gets
    // 1 - k / length, the rest of the block is cleared.
    static void fadeOut (float* const* ch, int numChannels, int n, double rate) noexcept;

    bool isRising() const noexcept { return remaining > 0 || value < restThreshold; }
    float getValue() const noexcept { return value; }
    int getLength() const noexcept { return length; }

private:
    float value = 1.0f;
    float target = 1.0f;
    int remaining = 0;
    float step = 0.0f;
    int length = fallbackFadeInSamples;
};
