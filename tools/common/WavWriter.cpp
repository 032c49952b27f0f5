#include "WavWriter.h"

WavFileWriter::~WavFileWriter()
{
    writer.reset(); // closes the stream before the temporary file is deleted
}

juce::String WavFileWriter::open(const juce::File& file, double sampleRate, int numChannels,
                                 int bitsPerSample)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "unsupported bit depth " + juce::String(bitsPerSample) + " (use 16, 24 or 32)";

    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return "the folder " + folder.getFullPathName() + " does not exist";

    target = file;
    channels = numChannels;
    bits = bitsPerSample;
    temporary = std::make_unique<juce::TemporaryFile>(file);
    auto stream = std::make_unique<juce::FileOutputStream>(temporary->getFile(), 1 << 18);
    if (!stream->openedOk())
        return "cannot write to " + folder.getFullPathName() + ": " +
               stream->getStatus().getErrorMessage();

    juce::WavAudioFormat wav;
    writer.reset(wav.createWriterFor(stream.get(), sampleRate,
                                     static_cast<unsigned int>(numChannels), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "cannot create a WAV writer for this format";
    stream.release(); // the writer owns the stream now
    return {};
}

bool WavFileWriter::write(const float* const* data, int numFrames)
{
    if (writer == nullptr || failed)
        return false;
    failed = !writer->writeFromFloatArrays(data, channels, numFrames);
    frames += numFrames;
    return !failed;
}

juce::String WavFileWriter::finish()
{
    if (writer == nullptr)
        return "writing " + target.getFullPathName() + " failed";
    writer.reset(); // writes the final header and closes the file
    if (failed)
        return "writing " + target.getFullPathName() + " failed";

    // A full disk shows as a short file: the writer itself reports nothing when it flushes.
    const auto dataBytes = frames * channels * (bits / 8);
    if (temporary->getFile().getSize() < dataBytes)
        return "writing " + target.getFullPathName() + " failed (is the disk full?)";

    if (!temporary->overwriteTargetFileWithTemporary())
        return "cannot replace " + target.getFullPathName();
    return {};
}

juce::String writeWavFile(const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample, const juce::File& target)
{
    WavFileWriter writer;
    if (auto error = writer.open(target, sampleRate, audio.getNumChannels(), bitsPerSample);
        error.isNotEmpty())
        return error;
    writer.write(audio.getArrayOfReadPointers(), audio.getNumSamples());
    return writer.finish(); // says when the write failed
}
