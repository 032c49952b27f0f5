#include "SampleFile.h"

#include <limits>

SampleFile::SampleFile()
{
    formats.registerBasicFormats();
}

std::optional<SampleFile::Contents> SampleFile::read(const juce::File& file,
                                                     juce::String& error) const
{
    const auto name = "\"" + file.getFullPathName() + "\"";
    if (file.isDirectory())
    {
        error = name + " is a folder, not a sample file";
        return std::nullopt;
    }
    if (!file.existsAsFile())
    {
        error = name + " does not exist";
        return std::nullopt;
    }

    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        error = name + " is not a readable WAV or AIFF file";
        return std::nullopt;
    }

    const auto frames = reader->lengthInSamples;
    const auto channels = static_cast<int>(reader->numChannels);
    const double rate = reader->sampleRate;
    if (frames <= 0 || channels <= 0 || !(rate > 0.0))
    {
        error = name + " holds no audio";
        return std::nullopt;
    }
    if (frames > std::numeric_limits<int>::max() || static_cast<double>(frames) > maxSeconds * rate)
    {
        error = name + " is longer than " + juce::String(maxSeconds, 0) +
                " seconds, too long for a one-shot";
        return std::nullopt;
    }

    // A file cut short still announces its full length in its header, and the reader would
    // fill the missing part with silence.
    const auto dataBytes = static_cast<juce::int64>(frames) * channels *
                           static_cast<juce::int64>(reader->bitsPerSample / 8);
    if (reader->input != nullptr && reader->input->getTotalLength() < dataBytes)
    {
        error = name + " is truncated";
        return std::nullopt;
    }

    Contents contents;
    contents.sampleRate = rate;
    contents.audio.setSize(channels, static_cast<int>(frames));
    if (!reader->read(&contents.audio, 0, static_cast<int>(frames), 0, true, true))
    {
        error = name + " could not be read";
        return std::nullopt;
    }
    return contents;
}
