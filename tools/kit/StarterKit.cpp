#include "StarterKit.h"

namespace StarterKit
{
namespace
{
using namespace DrumInstruments;
using Kind = Transient::Kind;

template <typename Voice>
std::function<Hit(double)> voice(Voice v, juce::int64 seed)
{
    return [v, seed](double rate) { return v.render(rate, seed); };
}

std::vector<Sample> makeKit()
{
    std::vector<Sample> kit;
    const auto add = [&kit](const char* folder, const char* name, double rate, int bits,
                            std::function<Hit(double)> render) {
        kit.push_back({folder, name, rate, bits, std::move(render)});
    };

    // Kicks:         start Hz, end Hz, sweep s, decay s, click, drive
    add("Kicks", "Kick Deep.wav", 44100, 24, voice(Kick{180, 42, 0.040, 0.16, 0.30, 1.5}, 11));
    add("Kicks", "Kick Punch.wav", 44100, 24, voice(Kick{230, 55, 0.022, 0.09, 0.60, 2.5}, 12));
    add("Kicks", "Kick Tight.wav", 48000, 24, voice(Kick{260, 66, 0.014, 0.05, 0.80, 2.0}, 13));
    add("Kicks", "Kick Boom.wav", 44100, 24, voice(Kick{120, 38, 0.080, 0.35, 0.12, 1.2}, 14));
    add("Kicks", "Kick Dirty.wav", 44100, 16, voice(Kick{200, 50, 0.030, 0.12, 0.50, 6.0}, 15));
    add("Kicks", "Kick Soft.aif", 48000, 24, voice(Kick{140, 48, 0.050, 0.14, 0.05, 1.0}, 16));

    // Snares:          tone Hz, tone decay, noise decay, noise low, noise high, tone level
    add("Snares", "Snare Tight.wav", 44100, 24, voice(Snare{210, 0.05, 0.11, 1800, 9000, 0.7}, 21));
    add("Snares", "Snare Fat.wav", 44100, 24, voice(Snare{175, 0.08, 0.14, 1200, 7000, 1.0}, 22));
    add("Snares", "Snare Crack.wav", 48000, 24,
        voice(Snare{240, 0.04, 0.14, 3000, 12000, 0.5}, 23));
    add("Snares", "Snare Rim.aif", 44100, 24, voice(Snare{420, 0.03, 0.05, 2500, 9000, 1.2}, 24));
    add("Snares", "Snare Loose.wav", 44100, 16, voice(Snare{190, 0.07, 0.18, 900, 6500, 0.6}, 25));

    // Claps:          bursts, spacing s, tail s, centre Hz
    add("Claps", "Clap Classic.wav", 44100, 24, voice(Clap{4, 0.010, 0.09, 1200}, 31));
    add("Claps", "Clap Tight.wav", 48000, 24, voice(Clap{3, 0.007, 0.05, 1500}, 32));
    add("Claps", "Clap Room.wav", 44100, 24, voice(Clap{4, 0.012, 0.14, 1000}, 33));
    add("Claps", "Clap Snap.aif", 48000, 24, voice(Clap{2, 0.006, 0.04, 2200}, 34));

    // Hats:           decay s, brightness, noise mix, stereo
    add("Hats", "Hat Closed Tight.wav", 44100, 24, voice(HiHat{0.018, 1.0, 0.3, false}, 41));
    add("Hats", "Hat Closed Bright.wav", 44100, 24, voice(HiHat{0.030, 1.25, 0.2, false}, 42));
    add("Hats", "Hat Closed Soft.wav", 48000, 24, voice(HiHat{0.025, 0.8, 0.6, false}, 43));
    add("Hats", "Hat Open.wav", 44100, 24, voice(HiHat{0.12, 1.0, 0.3, true}, 44));
    add("Hats", "Hat Open Long.aif", 48000, 24, voice(HiHat{0.22, 1.1, 0.25, true}, 45));
    add("Hats", "Hat Pedal.wav", 44100, 16, voice(HiHat{0.045, 0.9, 0.5, false}, 46));

    // Toms:           pitch Hz, decay s
    add("Toms", "Tom Floor.aif", 48000, 24, voice(Tom{82, 0.25}, 51));
    add("Toms", "Tom Low.wav", 48000, 24, voice(Tom{110, 0.2}, 52));
    add("Toms", "Tom Mid.wav", 44100, 24, voice(Tom{150, 0.17}, 53));
    add("Toms", "Tom High.aif", 44100, 24, voice(Tom{200, 0.14}, 54));

    add("Transients", "Click Tick.wav", 44100, 24, voice(Transient{Kind::tick}, 61));
    add("Transients", "Click Wood.wav", 44100, 24, voice(Transient{Kind::wood}, 62));
    add("Transients", "Noise Burst.wav", 48000, 24, voice(Transient{Kind::noiseBurst}, 63));
    add("Transients", "Snap.aif", 44100, 24, voice(Transient{Kind::snap}, 64));
    add("Transients", "Zap.wav", 44100, 24, voice(Transient{Kind::zap}, 65));
    add("Transients", "Blip.wav", 48000, 16, voice(Transient{Kind::blip}, 66));
    return kit;
}
} // namespace

const std::vector<Sample>& samples()
{
    static const std::vector<Sample> kit = makeKit();
    return kit;
}

juce::String write(const Sample& sample, const juce::File& file)
{
    auto channels = sample.render(sample.sampleRate);
    DrumSynthesis::finish(channels, sample.sampleRate);

    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension("aif"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    juce::TemporaryFile temporary(file);
    {
        auto stream = std::make_unique<juce::FileOutputStream>(temporary.getFile());
        if (!stream->openedOk())
            return "cannot write in " + file.getParentDirectory().getFullPathName();
        std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
            stream.get(), sample.sampleRate, static_cast<unsigned int>(channels.size()),
            sample.bits, {}, 0));
        if (writer == nullptr)
            return "cannot encode " + file.getFileName();
        stream.release();

        const auto frames = static_cast<int>(channels.front().size());
        juce::AudioBuffer<float> audio(static_cast<int>(channels.size()), frames);
        for (std::size_t c = 0; c < channels.size(); ++c)
            audio.copyFrom(static_cast<int>(c), 0, channels[c].data(), frames);
        if (!writer->writeFromAudioSampleBuffer(audio, 0, frames))
            return "writing " + file.getFileName() + " failed";
    }
    return temporary.overwriteTargetFileWithTemporary() ? juce::String()
                                                        : "cannot create " + file.getFullPathName();
}

juce::String writeAll(const juce::File& folder, int& filesWritten)
{
    filesWritten = 0;
    for (const auto& sample : samples())
    {
        const auto target = folder.getChildFile(sample.folder).getChildFile(sample.fileName);
        if (target.exists())
            continue; // never overwrite anything of the user's
        if (!target.getParentDirectory().createDirectory())
            return "cannot create " + target.getParentDirectory().getFullPathName();
        if (const auto error = write(sample, target); error.isNotEmpty())
            return error;
        ++filesWritten;
    }
    return {};
}

InstallResult install(const juce::File& sampleRoot, juce::String& message)
{
    if (sampleRoot.isDirectory() &&
        !sampleRoot.findChildFiles(juce::File::findDirectories, false).isEmpty())
    {
        message = sampleRoot.getFullPathName() + " already holds sample folders; nothing changed";
        return InstallResult::rootHoldsFolders;
    }
    if (!sampleRoot.createDirectory())
    {
        message = "cannot create " + sampleRoot.getFullPathName();
        return InstallResult::failed;
    }

    int written = 0;
    if (const auto error = writeAll(sampleRoot, written); error.isNotEmpty())
    {
        message = error;
        return InstallResult::failed;
    }
    message = "installed " + juce::String(written) + " starter samples in " +
              sampleRoot.getFullPathName();
    return InstallResult::installed;
}
} // namespace StarterKit
