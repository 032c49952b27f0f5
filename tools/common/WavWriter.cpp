#include "WavWriter.h"

#include "files/MessageText.h"
#include "files/ReplacingFile.h"

juce::String writeWavFile(const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample, const juce::File& target)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "unsupported bit depth " + juce::String(bitsPerSample) + " (use 16, 24 or 32)";

    ReplacingFile replacing(target);
    if (replacing.getError().isNotEmpty())
        return replacing.getError();

    {
        auto stream = std::make_unique<juce::FileOutputStream>(replacing.getTemporaryFile());
        if (!stream->openedOk())
            return "cannot write to " + MessageText::quoted(target.getParentDirectory()) + ": " +
                   stream->getStatus().getErrorMessage();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()),
            bitsPerSample, {}, 0));
        if (writer == nullptr)
            return "cannot create a WAV writer for this format";
        stream.release(); // the writer owns the stream now

        if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
            return "writing " + MessageText::quoted(target) + " failed";
    }

    // A full disk shows as a short file: the writer itself reports nothing when it flushes.
    const auto dataBytes = static_cast<juce::int64>(audio.getNumSamples()) *
                           audio.getNumChannels() * (bitsPerSample / 8);
    if (replacing.getTemporaryFile().getSize() < dataBytes)
        return "writing " + MessageText::quoted(target) + " failed (is the disk full?)";

    return replacing.commit();
}
