#pragma once

#include <array>
#include <limits>

/** What the analysis measures of one decoded sample. Times in seconds, frequencies in Hz,
    levels in decibels (full scale = 0 dB). A value that does not apply is given below. */
struct SoundMeasurements
{
    /** The file's length. */
    double lengthSeconds = 0.0;
    /** The largest sample magnitude of any channel, in dBFS; -inf for silence. */
    double peakDecibels = -std::numeric_limits<double>::infinity();
    /** Integrated loudness (BS.1770), in LUFS, as the sample sounds in a stereo mix (a mono
        sample centred); -inf for silence. */
    double loudnessLufs = -std::numeric_limits<double>::infinity();
    /** Brightness: the centre of mass of the power spectrum of the sound (energy weighted over
        its frames); 0 for silence. */
    double centroidHz = 0.0;
    /** Shares of the spectral energy below lowBandHz, between lowBandHz and highBandHz, and
        above highBandHz; they add up to 1 (all 0 for silence). */
    double lowShare = 0.0, midShare = 0.0, highShare = 0.0;
    /** The rise of the amplitude envelope from 10 % to 90 % of its peak. */
    double attackSeconds = 0.0;
    /** From the envelope's peak to its last moment above -40 dB relative to the peak. */
    double decaySeconds = 0.0;
    /** Spectral flatness (geometric over arithmetic mean of the power spectrum, energy
        weighted over the frames): near 0 for a tone, near 1 for white noise. */
    double flatness = 0.0;
    /** The fundamental of a tonal sound; 0 when the sound is not tonal enough to have one. */
    double pitchHz = 0.0;

    static constexpr double lowBandHz = 200.0;
    static constexpr double highBandHz = 4000.0;
};

/** The descriptors the type classifier and the training tool see, all independent of the
    level and (as far as the sample rate allows) of the rate: logarithms of times and
    frequencies, shares and ratios. Their order is the classifier model's; add new ones at the
    end and train the model again. */
namespace SoundDescriptors
{
/** The coarse picture of the sound in time and frequency: bands, times after the onset, and
    cepstral coefficients of the band spectrum. */
// Bands with edges at 60, 120, 200, 350 and 600 Hz, 1, 1.6, 2.5, 4, 6.5 and 10 kHz.
inline constexpr int shapeBands = 12;
// Frames centred before 25 ms, 25-70, 70-160, 160-400, 400-1000 and 1000-2000 ms after the
// onset.
inline constexpr int shapeTimes = 6;
// Coefficients 1 to 8.
inline constexpr int cepstra = 8;

enum Index
{
    logCentroid,
    logCentroidEarly, // the first 30 ms from the onset
    logCentroidLate,  // from 60 ms after the onset
    flatness,
    flatnessEarly,
    flatnessLate,
    band0, // shares of the energy in 9 bands: below 60 Hz, then octaves from 60 Hz (60-120,
    band1, // 120-250, 250-500, 500-1 k, 1-2 k, 2-4 k, 4-8 k) and above 8 kHz
    band2,
    band3,
    band4,
    band5,
    band6,
    band7,
    band8,
    logAttack,           // milliseconds
    logDecay20,          // milliseconds from the peak down to -20 dB
    logDecay40,          // to -40 dB
    aperiodicity,        // 0 for a periodic signal, about 1 for noise (YIN's minimum)
    logPeriodHz,         // the best period's frequency whether the sound is tonal or not
    earlyBursts,         // envelope peaks in the first 60 ms (the hands of a clap)
    logRolloff,          // where 85 % of the energy lies below
    logSpread,           // the spectrum's spread around its centroid
    logTemporalCentroid, // milliseconds from the onset to the energy's centre in time
    earlyEnergyShare,    // the share of the energy in the first 50 ms
    highShareLate,       // the share above 4 kHz from 60 ms on
    lowShareLate,        // the share below 250 Hz from 60 ms on
    logDecayLow,         // milliseconds from the loudest frame to -20 dB below 250 Hz,
    logDecayMid,         // between 250 Hz and 2 kHz,
    logDecayHigh,        // between 2 and 6 kHz
    logDecayAir,         // and above 6 kHz
    onsets,              // separate attacks in the first four seconds (a loop, a phrase)
    highShareEarly,      // the share above 4 kHz in the first 30 ms
    lowShareEarly,       // the share below 250 Hz in the first 30 ms
    aperiodicityLate,    // YIN's minimum 80 ms after the onset (a tom still rings, a snare hisses)
    pitchGlide,          // octaves the best period's frequency falls from the peak to 80 ms on
    bodyProminence,      // the strongest bin from 100 to 400 Hz over the mean from 60 Hz to 1 kHz
                         // (log2): a drum's body tone
    logCrestEarly,       // the first 30 ms' strongest bin over their mean (log2): tonal or noisy
    fineBursts,          // peaks of the high-passed envelope (half-millisecond blocks, smoothed
                         // over 2.5 ms) in the first 50 ms: the hands of a clap, finer
    // Log energy (dB) of each band in each time, its frames' mean over the loudest frame's
    // energy (all bands), band by band for the first time, then for the next...; -90 dB at
    // the least, and where the sound has ended.
    shape,
    // Each time's energy over the loudest frame's (dB), all bands together.
    timeLevel = shape + shapeBands * shapeTimes,
    // The cosine transform of the bands' log energy, frame by frame over the first 500 ms:
    // coefficients 1 to 8 (the level's own, 0, left out), their mean and their spread.
    cepstrumMean = timeLevel + shapeTimes,
    cepstrumSpread = cepstrumMean + cepstra,
    // Each band's fall (dB) from the first time to the third (70-160 ms).
    bandFall = cepstrumSpread + cepstra,
    // Each time's spectral centroid (log2 Hz, 20 Hz where the sound has ended) and flatness
    // (energy weighted over its frames).
    timeCentroid = bandFall + shapeBands,
    timeFlatness = timeCentroid + shapeTimes,
    // How fast the sound falls early, whatever how long it was held: a line fitted to the
    // 1 ms envelope's level over the 150 ms after its peak (dB per second, positive falling),
    fallEarly = timeFlatness + shapeTimes,
    highFallEarly, // the same of the energy above 5 kHz, frame by frame from its loudest
    highCrest,     // the strongest bin from 5 to 12 kHz over their mean (log2), first 150 ms
    highFlatness,  // the spectral flatness from 5 to 12 kHz over the first 150 ms
    count
};
} // namespace SoundDescriptors

using SoundDescriptorValues = std::array<float, SoundDescriptors::count>;
