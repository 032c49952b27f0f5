// The starter kit measured as written, the way a mastering engineer checks a sample pack:
// levels, loudness, starts and tails, spectra, and how each sample sounds in the plug-in.

#include "BlockPlayer.h"
#include "StarterKit.h"

#include "processor/PluginProcessor.h"
#include "sample_library/SampleRoot.h"
#include "tests/support/FrequencyAnalysis.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/ScopedFolder.h"
#include "measures/LoudnessMeter.h"
#include "measures/TruePeakMeter.h"
#include "tools/kit/DrumSynthesis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>

namespace
{
// Amplitude ratio to decibels: a gain of 0.5 gives about -6.02 dB, 0.1 gives -20 dB, and a gain of
// 0 gives negative infinity.
double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

// One decoded sample file. It holds the folder it sits in, the format, rate and bit depth the
// reader reported, and each channel copied into its own vector.
struct KitFile
{
    juce::String folder, name, format;
    double rate = 0.0;
    int bits = 0;
    std::vector<std::vector<float>> channels;

    // frames, seconds and mono read the first channel, so they need a kit with at least one
    // channel; the test asserts that before using any of them.
    int frames() const { return static_cast<int>(channels.front().size()); }
    double seconds() const { return frames() / rate; }
    std::vector<const float*> pointers() const
    {
        std::vector<const float*> p;
        for (const auto& c : channels)
            p.push_back(c.data());
        return p;
    }
    // Each channel is divided by the channel count before it is added. A stereo frame with L = 0.4
    // and R = 0.2 becomes 0.3, and a mono file comes back unchanged.
    std::vector<float> mono() const
    {
        std::vector<float> sum(channels.front().size(), 0.0f);
        for (const auto& c : channels)
            for (std::size_t i = 0; i < c.size(); ++i)
                sum[i] += c[i] / static_cast<float>(channels.size());
        return sum;
    }
    /** The largest magnitude over a stretch, in seconds from the start. */
    double peakBetween(double fromSeconds, double toSeconds) const
    {
        // Seconds are truncated to sample indices and negative times clamp to 0. The end is
        // exclusive and is clipped to the channel length, so an empty or out-of-range stretch
        // returns 0. For example, 0 to 0.0001 s at 44.1 kHz gives 4.41, which covers indices 0 to
        // 3.
        const auto first = static_cast<std::size_t>(std::max(0.0, fromSeconds * rate));
        const auto last = static_cast<std::size_t>(std::max(0.0, toSeconds * rate));
        double peak = 0.0;
        for (const auto& c : channels)
            for (std::size_t i = first; i < std::min(last, c.size()); ++i)
                peak = std::max(peak, std::abs(static_cast<double>(c[i])));
        return peak;
    }
};

// Decodes the whole file through JUCE's basic formats. A file no reader accepts returns a KitFile
// with no channels, and the test treats that as unreadable.
KitFile readKitFile(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    const auto frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels), frames);
    reader->read(&audio, 0, frames, 0, true, true);

    // The folder is the parent directory's name, such as "Kicks", and it is what the test groups
    // loudness by.
    KitFile kit{file.getParentDirectory().getFileName(),
                file.getFileName(),
                reader->getFormatName(),
                reader->sampleRate,
                static_cast<int>(reader->bitsPerSample),
                {}};
    for (int c = 0; c < audio.getNumChannels(); ++c)
        kit.channels.emplace_back(audio.getReadPointer(c), audio.getReadPointer(c) + frames);
    return kit;
}

/** The peak of the sample played alone by the plug-in at its default settings: loaded into
    layer 1 at 44.1 kHz, one note. */
/** A sample played alone in the plug-in at its default settings, its layer shaped by the given
    rule: the peak of the hit, and the length of the layer's data in seconds. */
struct InThePlugIn
{
    double peak = 0.0;
    // The length of layer 0's resampled left data, divided by the processor's 44.1 kHz rate.
    double seconds = 0.0;
};

// Each call builds a fresh processor at 44.1 kHz with 512-sample blocks, so the two rules never
// share state. A load that returns an error message yields zero peak and zero length, which then
// fail the level checks. Otherwise note 60 is played and the largest magnitude on either output
// channel is kept.
InThePlugIn played(const juce::File& file, SampleShaping::Rule rule)
{
    AudioPluginAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(44100.0, 512);
    processor.prepareToPlay(44100.0, 512);
    // The rule goes into the state before the sample is loaded, so the layer is shaped under it.
    processor.parameters.state.setProperty("sampleShaping", static_cast<int>(rule), nullptr);
    if (processor.loadSample(0, file, false).isNotEmpty())
        return {};
    // The length is taken from the loaded layer before any note plays.
    const auto frames = processor.sampleLayers.getLayer(0).getResampledLeft().size();
    float peak = 0.0f;
    BlockPlayer::play(processor, BlockPlayer::singleNote(60), 512,
                      [&peak](const float* const* channels, int n)
                      {
                          for (int c = 0; c < 2; ++c)
                              for (int i = 0; i < n; ++i)
                                  peak = std::max(peak, std::abs(channels[c][i]));
                      });
    return {peak, static_cast<double>(frames) / 44100.0};
}

/** Partials standing at least 10 dB above the median of the spectrum within 1 kHz around
    them, between 4 and 16 kHz: the lines of a metallic sound, which noise does not have. */
int countPartials(const FrequencyAnalysis::PowerSpectrum& spectrum)
{
    // Counts bins that are local maxima over two neighbours each side and whose power exceeds ten
    // times the median of the 2·span bins around them. A factor of ten on power is 10 dB.
    int partials = 0;
    const auto first = spectrum.binOf(4000.0), last = spectrum.binOf(16000.0);
    const auto span = spectrum.binOf(1000.0);
    for (std::size_t k = first; k <= last; ++k)
    {
        const auto& p = spectrum.power;
        if (!(p[k] > p[k - 1] && p[k] > p[k + 1] && p[k] > p[k - 2] && p[k] > p[k + 2]))
            continue;
        std::vector<double> around(p.begin() + static_cast<std::ptrdiff_t>(k - span),
                                   p.begin() + static_cast<std::ptrdiff_t>(k + span));
        // After nth_element, element span of the 2·span-bin window is its upper median. That is
        // the level a line must stand 10 dB above.
        std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(span),
                         around.end());
        partials += p[k] > 10.0 * around[span] ? 1 : 0;
    }
    return partials;
}
} // namespace

// Installs the kit into a scratch folder. It then measures every file for level, loudness, start,
// tail and plug-in playback, plus spectra for hats and toms, and collects one table row per file.
TEST(StarterKit, EveryFileIsReadyToUseAndSoundsInThePlugIn)
{
    ScopedFolder folder;
    const auto root = folder / "Samples";
    juce::String message;
    // The install message is streamed only when the result is not installed.
    ASSERT_EQ(StarterKit::install(root, message), StarterKit::InstallResult::installed) << message;

    juce::StringArray folders;
    for (const auto& f : SampleRoot::folders(root))
        folders.add(f.getFileName());
    EXPECT_EQ(folders,
              juce::StringArray({"Claps", "Hats", "Kicks", "Snares", "Toms", "Transients"}));

    std::ostringstream table;
    table << std::fixed << std::setprecision(1)
          << "file                              s     TP   LUFS  start  tail  file/eng first  "
             "s now/first  extra\n";
    // Format and rate counts feed the mix checks after the loop. loudnessRange keeps the quietest
    // and loudest integrated loudness per folder.
    int files = 0, aiff = 0, at48k = 0;
    std::map<juce::String, std::pair<double, double>> loudnessRange;
    for (const auto& sampleFolder : SampleRoot::folders(root))
    {
        const auto kind = sampleFolder.getFileName();
        int inFolder = 0;
        for (const auto& file : SampleRoot::samplesIn(sampleFolder))
        {
            SCOPED_TRACE(file.getFullPathName().toStdString());
            ++files;
            ++inFolder;
            const auto kit = readKitFile(file);
            ASSERT_FALSE(kit.channels.empty()) << "readable";
            aiff += kit.format.containsIgnoreCase("AIFF") ? 1 : 0;
            at48k += kit.rate == 48000.0 ? 1 : 0;

            // Level: no true peak above -1 dBTP; loudness (a mono file counted as it sounds
            // centred in stereo) matched within the folder.
            const auto pointers = kit.pointers();
            const double peak = TruePeakMeter::of(pointers, kit.frames());
            const double samplePeak = kit.peakBetween(0.0, kit.seconds());
            // Only the pointer is duplicated, not the samples. A mono file is measured with the
            // same data on both channels.
            auto measured = pointers;
            if (measured.size() == 1)
                measured.push_back(measured.front());
            const double loudness = LoudnessMeter::integrated(measured, kit.frames(), kit.rate);
            EXPECT_LE(decibels(peak), -1.0);
            // try_emplace seeds a folder's range with its first file; later files only widen it.
            // Loudnesses of -14, -16 and -15 LUFS give (-16, -14), a 2 LU spread.
            auto& range = loudnessRange.try_emplace(kind, loudness, loudness).first->second;
            range = {std::min(range.first, loudness), std::max(range.second, loudness)};

            // The start rises out of silence; the tail has died away 60 dB before the final
            // fade (the last 5 ms).
            const double start = kit.peakBetween(0.0, 0.0001) / samplePeak;
            EXPECT_LE(std::abs(kit.channels.front().front()), 1e-5f) << "starts at zero";
            EXPECT_LE(decibels(start), -6.0) << "no step out of silence";
            // A 10 ms stretch ending 5 ms before the end, so the final fade itself is excluded
            // from the tail check.
            const double tail =
                kit.peakBetween(kit.seconds() - 0.015, kit.seconds() - 0.005) / samplePeak;
            EXPECT_LE(decibels(tail), -60.0) << "the tail has decayed before its end";
            // The very last sample must be exactly zero, not just small.
            EXPECT_EQ(kit.channels.front().back(), 0.0f);

            // In the plug-in, at its default settings, it sounds about as loud as its file
            // under either shaping rule: the load fade does not swallow it, and a project made
            // before the current rule hears the kit as it did.
            const auto now = played(file, SampleShaping::current);
            const auto before = played(file, SampleShaping::legacy);
            const double engine = now.peak;
            // Both rules must land within 6 dB either way of the file's sample peak, not its true
            // peak.
            EXPECT_NEAR(decibels(engine), decibels(samplePeak), 6.0);
            EXPECT_NEAR(decibels(before.peak), decibels(samplePeak), 6.0) << "the first rule";
            EXPECT_GE(now.seconds, before.seconds) << "the current rule keeps more of the tail";

            // Column widths follow the header above, so rows line up when the table is printed.
            table << std::left << std::setw(32) << (kind + "/" + kit.name).toStdString()
                  << std::right << std::setw(5) << kit.seconds() << std::setw(7) << decibels(peak)
                  << std::setw(7) << loudness << std::setw(7) << decibels(start) << std::setw(6)
                  << decibels(tail) << std::setw(6) << decibels(samplePeak) << "/" << std::setw(5)
                  << decibels(engine) << std::setw(6) << decibels(before.peak) << std::setw(6)
                  << now.seconds << "/" << std::setw(4) << before.seconds;

            const auto mono = kit.mono();
            if (kind == "Hats")
            {
                // Welch-averaged spectrum with 4096-point segments; the centroid must fall between
                // 7 and 9 kHz.
                const auto spectrum = FrequencyAnalysis::welch(mono, kit.rate, 4096);
                const double centroid = spectrum.centroid();
                const int partials = countPartials(spectrum);
                EXPECT_GE(centroid, 7000.0);
                EXPECT_LE(centroid, 9000.0);
                EXPECT_GE(partials, 8) << "metallic partials, not filtered noise";
                // Precision drops to 0 for the centroid and is restored to 1, so the columns that
                // follow keep one decimal.
                table << "  centroid " << std::setprecision(0) << centroid << " Hz, " << partials
                      << " partials" << std::setprecision(1);
            }
            if (kind == "Toms")
            {
                // The membrane's second mode, 1.59 times the fundamental, 10-20 dB down.
                const auto spectrum = FrequencyAnalysis::ofWhole(mono, kit.rate);
                // The fundamental is the strongest bin from 40 to 400 Hz, and the second mode is
                // searched from 1.45 to 1.75 times it. With f0 = 100 Hz that is 145 to 175 Hz; a
                // power ratio of 0.05 gives about -13 dB, which passes.
                const auto fundamental = spectrum.peakBetween(40.0, 400.0);
                const double f0 = spectrum.frequencyOf(fundamental);
                const auto second = spectrum.peakBetween(1.45 * f0, 1.75 * f0);
                const double modeDb =
                    10.0 * std::log10(spectrum.power[second] / spectrum.power[fundamental]);
                EXPECT_GE(modeDb, -20.0);
                EXPECT_LE(modeDb, -10.0);

                // The stick: above 1.5 kHz a strong first few milliseconds, little after.
                auto high = DrumSynthesis::Biquad::highPass(1500.0, 0.7, kit.rate);
                double early = 0.0, late = 0.0;
                for (std::size_t i = 0; i < mono.size(); ++i)
                {
                    const double y = std::abs(high.process(mono[i]));
                    const double t = static_cast<double>(i) / kit.rate;
                    if (t < 0.01)
                        early = std::max(early, y);
                    else if (t >= 0.06)
                        late = std::max(late, y);
                }
                EXPECT_GE(decibels(early / samplePeak), -20.0) << "a stick attack";
                EXPECT_LE(decibels(late / early), -15.0) << "the stick is an attack";
                table << "  f0 " << std::setprecision(0) << f0 << " Hz, second mode "
                      << std::setprecision(1) << modeDb << " dB, stick "
                      << decibels(early / samplePeak) << " dB";
            }
            table << "\n";
        }
        // Every folder must hold at least six samples.
        EXPECT_GE(inFolder, 6) << kind;
    }

    for (const auto& [kind, range] : loudnessRange)
    {
        // Within a folder, loudness may spread by at most 3 LU.
        EXPECT_LE(range.second - range.first, 3.0) << kind << ": loudness spread";
        table << kind << ": loudness " << range.first << " to " << range.second << " LUFS\n";
    }
    EXPECT_EQ(files, static_cast<int>(StarterKit::samples().size()));
    EXPECT_GE(files, 48);
    EXPECT_GE(aiff, 3) << "some AIFF";
    EXPECT_GE(at48k, 5) << "some at 48 kHz";
    // Integer halving: with 48 files at most 23 may be at 48 kHz.
    EXPECT_GT(files - at48k, files / 2) << "mostly 44.1 kHz";

    // The table prints only when something failed or the environment variable is set.
    if (HasFailure() || std::getenv("PELLINAX_KIT_TABLE") != nullptr)
        std::cout << table.str();
}

// A root that already holds a folder is refused and left exactly as it was. Writing into a kit
// folder skips the one file already present and keeps its contents.
TEST(StarterKit, NeverTouchesARootThatHoldsFoldersOrAnExistingFile)
{
    ScopedFolder folder;
    const auto root = folder / "Samples";
    root.getChildFile("My Kicks").createDirectory();
    juce::String message;
    EXPECT_EQ(StarterKit::install(root, message), StarterKit::InstallResult::rootHoldsFolders);
    EXPECT_EQ(folder.listing(), juce::StringArray({"Samples", "Samples/My Kicks"}));

    const auto mine = folder / "Kit/Kicks/Kick Deep.wav";
    mine.getParentDirectory().createDirectory();
    mine.replaceWithText("my own file");
    int written = 0;
    // An empty message means writeAll reported no error, although one file was skipped.
    EXPECT_EQ(StarterKit::writeAll(folder / "Kit", written), "");
    EXPECT_EQ(written, static_cast<int>(StarterKit::samples().size()) - 1);
    EXPECT_EQ(mine.loadFileAsString(), "my own file");
}
