#include "WavExport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
constexpr int bitsPerSample = 16;
constexpr int channels = 2;

/** The WAV file's bytes, built in memory so that writing the file can be checked as a whole. */
bool encode(const RenderedSound& sound, juce::MemoryBlock& bytes)
{
    auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sound.sampleRate, channels, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    // The writer completes the header when it is destroyed.
    const bool written =
        writer->writeFromAudioSampleBuffer(sound.audio, 0, sound.audio.getNumSamples());
    writer.reset();
    return written;
}

/** A temporary file beside the target, deleted unless it was moved into place. */
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const juce::File& target)
        : file(target.getParentDirectory().getNonexistentChildFile(
              ".pellinax-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()),
              ".tmp", false))
    {
    }

    ~TemporaryBeside()
    {
        if (!moved)
            file.deleteFile();
    }

    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const juce::File& get() const noexcept { return file; }

    bool replace(const juce::File& target)
    {
#if !JUCE_WINDOWS
        // A replaced file keeps its permissions (a private 0600 file stays private).
        struct stat existing = {};
        if (::stat(target.getFullPathName().toRawUTF8(), &existing) == 0)
            (void)::chmod(file.getFullPathName().toRawUTF8(), existing.st_mode & 07777);
#endif
        moved = file.replaceFileIn(target);
        return moved;
    }

private:
    const juce::File file;
    bool moved = false;
};

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
} // namespace

namespace WavExport
{
juce::String write(const RenderedSound& sound, const juce::File& target)
{
    if (target == juce::File())
        return "No file was chosen.";
    if (target.isDirectory())
        return quoted(target) + " is a folder.";
    if (!target.getParentDirectory().isDirectory())
        return "The folder of " + quoted(target) + " does not exist.";
    if (target.exists() && !target.hasWriteAccess())
        return quoted(target) + " is read-only.";
    if (sound.audio.getNumChannels() != channels || !(sound.sampleRate > 0.0))
        return "There is no sound to write.";

    juce::MemoryBlock bytes;
    if (!encode(sound, bytes))
        return "The sound could not be encoded as WAV.";

    TemporaryBeside temporary(target);
    {
        juce::FileOutputStream out(temporary.get());
        if (out.failedToOpen())
            return "Cannot write to the folder of " + quoted(target) + ": " +
                   out.getStatus().getErrorMessage();
        const bool written = out.write(bytes.getData(), bytes.getSize());
        out.flush();
        if (!written || out.getStatus().failed())
            return "Writing " + quoted(target) + " failed: " + out.getStatus().getErrorMessage();
    }

    // A full disk can show only as a short file.
    if (temporary.get().getSize() != static_cast<juce::int64>(bytes.getSize()))
        return "Writing " + quoted(target) + " failed (is the disk full?).";
    if (!temporary.replace(target))
        return "Cannot replace " + quoted(target) + ".";
    return {};
}
} // namespace WavExport
