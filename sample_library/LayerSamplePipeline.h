#pragma once

#include "FileStamp.h"
#include "SampleFile.h"
#include "SampleProcessing.h"
#include "SampleShaping.h"

#include <functional>

/** One sample layer's data on the message thread's side: the last file read, the channels
    prepared from it (trimmed, polarity, normalised, faded) at the file's rate, and the same
    resampled to the host's rate, from which the playback channels are built.

    The data are a function of the file and the current settings alone: however the settings
    came to be what they are (a click, automation, a restored state), the same settings give
    the same data, bit for bit.

    It holds no reference to any component or to the engine: the settings it depends on are
    read through the Settings callbacks at the moment they are needed, and the playback
    channels are taken by whoever hands them to the layer's voice. One thread at a time. */
class LayerSamplePipeline
{
public:
    using Samples = SampleProcessing::Samples;

    /** The switches and lengths that shape the layer, read at the moment they are needed, so
        that data are always built with the current settings. */
    struct Settings
    {
        std::function<bool()> phaseInverted; // the layer's "Phase Invert n"
        std::function<bool()> reversed;      // the layer's "Reverse n"
        std::function<bool()> cutMode;       // "Cut"
        // The two cut lengths in milliseconds, from "Compress" and "Reverb"; their shortest
        // step unless given.
        std::function<double()> firstCutMs = [] { return 15.625; };
        std::function<double()> secondCutMs = [] { return 15.625; };
        // "Quality": true resamples band-limited, false with the Lagrange interpolator.
        std::function<bool()> bandLimited = [] { return false; };
        // How a loaded file is trimmed and faded (the rule the state names).
        std::function<SampleShaping::Rule()> shaping = [] { return SampleShaping::current; };
    };

    LayerSamplePipeline(int layerIndex, Settings settings);

    /** 0, 1 or 2 for layers 1, 2 and 3: which segment the layer supplies in cut mode. */
    int getLayerIndex() const noexcept { return layerIndex; }

    /** Reads a file into the layer, resampled to the given rate (the host's). On any failure
        the layer keeps its previous data and the returned message says why; an empty message
        means the file was loaded. */
    juce::String loadFile(const juce::File& file, double targetRate);

    /** Forgets the file and every buffer built from it: the layer holds no sample. */
    void clear();

    /** The file last loaded (none before the first load). */
    const juce::File& getFile() const noexcept { return file; }

    bool hasFile() const noexcept { return fileContents.audio.getNumSamples() > 0; }

    /** True when the layer holds exactly this file, unchanged on disk since it was read: a
        new load would give the same data. */
    bool holdsUnchanged(const juce::File& candidate) const
    {
        return hasFile() && candidate == file && FileStamp::of(candidate) == fileStamp;
    }

    /** Sets the rate the data are resampled to (the host's rate), rebuilding the data from the
        file already in memory when it changes. */
    void setTargetSampleRate(double rate);
    double getTargetSampleRate() const noexcept { return targetSampleRate; }

    /** Resamples the data again when the "Quality" setting differs from the one they were
        resampled with. Returns true when the data changed. */
    bool refreshResampling();

    /** The two cut lengths in milliseconds, as the next build uses them. */
    double getFirstCutMs() const { return settings.firstCutMs(); }
    double getSecondCutMs() const { return settings.secondCutMs(); }

    /** Brings the data in line with the settings they are prepared with (the phase invert
        switch, the shaping rule, and under the first rule the cut mode), preparing them again
        from the file in memory when one differs: the result is what a fresh load with these
        settings gives. Applying it again changes nothing. Returns true when the data changed. */
    bool refreshSettings();

    /** One playback channel (0 left, 1 right): the layer's segment in cut mode, faded, and
        reversed when the layer's reverse switch is on. */
    Samples buildPlaybackChannel(int channel) const;

    const Samples& getPreparedLeft() const noexcept { return preparedLeft; }
    const Samples& getPreparedRight() const noexcept { return preparedRight; }
    const Samples& getResampledLeft() const noexcept { return resampledLeft; }
    const Samples& getResampledRight() const noexcept { return resampledRight; }

private:
    /** Trims, normalises, fades and resamples the file in memory into the layer's arrays. */
    void prepareFromFile();

    /** Resamples the prepared arrays to the target rate, as the settings ask. */
    void resamplePrepared();

    const int layerIndex;
    const Settings settings;
    SampleFile reader;

    juce::File file;
    FileStamp fileStamp; // taken before the file was read
    SampleFile::Contents fileContents;
    Samples preparedLeft, preparedRight, resampledLeft, resampledRight;
    bool resampledBandLimited = false;
    /** The settings the prepared data were built with. */
    struct PreparedWith
    {
        bool inverted = false;
        SampleShaping::Rule rule = SampleShaping::current;
        bool fadedIn = false; // the first rule's load fade-in (cut mode, layers 2 and 3)

        bool operator==(const PreparedWith& other) const noexcept
        {
            return inverted == other.inverted && rule == other.rule && fadedIn == other.fadedIn;
        }
    };
    PreparedWith currentPreparation() const;
    PreparedWith preparedWith;
    double targetSampleRate = 44100.0;
};
