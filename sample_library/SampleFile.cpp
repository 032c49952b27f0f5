/*
 * Reads sample files through the framework's basic formats after checks of its own. openReader is
 * the shared path: it opens the file, picks the format from the file's first bytes, checks WAV and
 * AIFF structure before the framework's reader sees them, and returns a reader that owns the
 * stream. readFacts copies the header values from that reader. read goes further: it refuses
 * empty, too-fast or too-long audio, reads at most two channels into a float buffer and rejects
 * non-finite samples. openReader's errors come without the file name, and both public methods put
 * the quoted name in front.
 */
#include "SampleFile.h"

#include "AudioFileStructure.h"
#include "SampleFormats.h"

#include "../files/MessageText.h"
#include "../files/RegularFile.h"

#include <cmath>
#include <limits>

namespace
{
/** The highest sample rate read: 384 kHz, the highest in use. A header claiming more (FLAC's
    allows 1 MHz) would have a few damaged bytes fill hundreds of megabytes with a minute of
    "audio" and keep the loading thread busy for seconds. */
constexpr double maxSampleRate = 384000.0;

/** The number of samples that are NaN or infinite. */
int countNonFinite(const juce::AudioBuffer<float>& audio)
{
    int count = 0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const float* samples = audio.getReadPointer(channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            count += std::isfinite(samples[i]) ? 0 : 1;
    }
    return count;
}

// Maps a registered format object to its Kind by its dynamic type. FLAC and Ogg match only when
// the framework is built with them; otherwise a detected FLAC or Ogg file finds no format and is
// refused as not a sample file.
SampleFormats::Kind formatKind(juce::AudioFormat& format)
{
    if (dynamic_cast<juce::WavAudioFormat*>(&format) != nullptr)
        return SampleFormats::Kind::wav;
    if (dynamic_cast<juce::AiffAudioFormat*>(&format) != nullptr)
        return SampleFormats::Kind::aiff;
#if JUCE_USE_FLAC
    if (dynamic_cast<juce::FlacAudioFormat*>(&format) != nullptr)
        return SampleFormats::Kind::flac;
#endif
#if JUCE_USE_OGGVORBIS
    if (dynamic_cast<juce::OggVorbisAudioFormat*>(&format) != nullptr)
        return SampleFormats::Kind::ogg;
#endif
    return SampleFormats::Kind::unknown;
}
} // namespace

SampleFile::SampleFile()
{
    formats.registerBasicFormats();
}

std::unique_ptr<juce::AudioFormatReader>
SampleFile::openReader(const juce::File& file, SampleFormats::Kind& kind, juce::String& error) const
{
    // Stores the reason and returns an empty reader, so each failure is a single return.
    const auto fail = [&](const juce::String& why)
    {
        error = why;
        return nullptr;
    };

    auto opened = RegularFile::open(file);
    if (opened.stream == nullptr)
        return fail(opened.error);

    // The bytes decide, not the name: libraries hold AIFF files named ".wav".
    kind = SampleFormats::detect(*opened.stream);
    juce::AudioFormat* format = nullptr;
    // The first registered format of the detected kind is used; later ones of that kind are
    // skipped.
    for (auto* candidate : formats)
        if (format == nullptr && formatKind(*candidate) == kind)
            format = candidate;
    if (kind == SampleFormats::Kind::unknown || format == nullptr)
    {
        // Named as a sample, but its bytes are none: say what the name promised.
        const auto promised = SampleFormats::kindOfExtension(file.getFileName());
        if (promised != SampleFormats::Kind::unknown)
        {
            const auto promisedName = SampleFormats::nameOf(promised);
            // The article follows the name: "is not an AIFF", "is not an Ogg Vorbis", but "is not
            // a WAV" and "is not a FLAC".
            return fail(
                juce::String(promisedName.startsWithChar('A') || promisedName.startsWithChar('O')
                                 ? "is not an "
                                 : "is not a ") +
                promisedName +
                " file, nor any sample format Pellinax reads (WAV, AIFF, FLAC or Ogg "
                "Vorbis)");
        }
        return fail("is not a sample file (WAV, AIFF, FLAC or Ogg Vorbis)");
    }

    // The framework's WAV and AIFF readers trust the headers: check them first.
    juce::String broken;
    // detect leaves the stream anywhere, so the structure check starts again from byte 0.
    opened.stream->setPosition(0);
    if (kind == SampleFormats::Kind::wav)
        broken = AudioFileStructure::checkWav(*opened.stream);
    else if (kind == SampleFormats::Kind::aiff)
        broken = AudioFileStructure::checkAiff(*opened.stream);
    if (broken.isNotEmpty())
        return fail(broken);

    // Rewinds once more after the structure check, so the reader also starts from byte 0.
    opened.stream->setPosition(0);
    std::unique_ptr<juce::AudioFormatReader> reader(
        format->createReaderFor(opened.stream.release(), true));
    if (reader == nullptr)
        return fail("is not a readable " + format->getFormatName());
    return reader;
}

std::optional<SampleFile::Facts> SampleFile::readFacts(const juce::File& file,
                                                       juce::String& error) const
{
    Facts facts;
    juce::String why;
    const auto reader = openReader(file, facts.kind, why);
    if (reader == nullptr)
    {
        error = MessageText::quoted(file) + " " + why;
        return std::nullopt;
    }
    facts.frames = reader->lengthInSamples;
    // A non-finite rate is stored as 0, which Facts::seconds turns into a length of 0.
    facts.sampleRate = std::isfinite(reader->sampleRate) ? reader->sampleRate : 0.0;
    facts.channels = static_cast<int>(reader->numChannels);
    return facts;
}

std::optional<SampleFile::Contents> SampleFile::read(const juce::File& file,
                                                     juce::String& error) const
{
    const auto name = MessageText::quoted(file);
    const auto fail = [&](const juce::String& why)
    {
        error = name + " " + why;
        return std::nullopt;
    };

    auto kind = SampleFormats::Kind::unknown;
    juce::String why;
    const auto reader = openReader(file, kind, why);
    if (reader == nullptr)
        return fail(why);

    const auto frames = reader->lengthInSamples;
    const auto channels = static_cast<int>(reader->numChannels);
    const double rate = reader->sampleRate;
    // !(rate > 0.0) also catches NaN, because every comparison with NaN is false.
    if (frames <= 0 || channels <= 0 || !(rate > 0.0) || !std::isfinite(rate))
        return fail("holds no audio");
    // A header claiming 1,000,000 Hz is reported as 1000 kHz against the 384 kHz limit.
    if (rate > maxSampleRate)
        return fail("claims a sample rate of " + juce::String(juce::roundToInt(rate / 1000.0)) +
                    " kHz; Pellinax reads up to " + juce::String(maxSampleRate / 1000.0, 0) +
                    " kHz");
    // At 48 kHz the limit is 60 x 48000 = 2,880,000 frames. Checking against int's maximum first
    // keeps the int casts below from overflowing.
    if (frames > std::numeric_limits<int>::max() || static_cast<double>(frames) > maxSeconds * rate)
        return fail("is longer than " + juce::String(maxSeconds, 0) +
                    " seconds, too long for a one-shot");

    Contents contents;
    contents.sampleRate = rate;
    // The buffer has at most two channels, so channels after the second are never read into it.
    contents.audio.setSize(juce::jmin(channels, 2), static_cast<int>(frames));
    // Cleared first, so any part the reader leaves unwritten is silence rather than leftover
    // memory.
    contents.audio.clear();
    if (!reader->read(&contents.audio, 0, static_cast<int>(frames), 0, true, true))
        return fail("could not be read");

    // One bad sample gives "holds a sample that is not a number...", and three give "holds 3
    // samples that are not a number...".
    if (const int bad = countNonFinite(contents.audio); bad > 0)
        return fail("holds " +
                    (bad == 1 ? juce::String("a sample that is")
                              : juce::String(bad) + " samples that are") +
                    " not a number (NaN or infinite); it was not loaded");
    return contents;
}
