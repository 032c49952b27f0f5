#include "StarterKit.h"

#include "files/ReplacingFile.h"

#include <map>
#include <mutex>

namespace StarterKit
{
namespace
{
using namespace DrumInstruments;
using Kind = Transient::Kind;

// The levelling: a folder's samples share one loudness, unless that would lift a sample's
// true peak above the ceiling; then it stays under the ceiling, at most this far below the
// others.
constexpr double truePeakCeiling = -1.05; // dBTP; leaves room for rounding to 16 bits
constexpr double loudnessSpread = 2.5;    // LU

template <typename Voice>
std::function<Hit(double)> voice(Voice v, juce::int64 seed)
{
    return [v, seed](double rate) { return v.render(rate, seed); };
}

Shape body(double attack, double decay, double tailDecibels = -99.0, double tailDecay = 0.3)
{
    return {attack, decay, tailDecibels, tailDecay};
}

std::vector<Sample> makeKit()
{
    std::vector<Sample> kit;
    const auto add = [&kit](const char* folder, const char* name, double rate, int bits,
                            std::function<Hit(double)> render) {
        kit.push_back({folder, name, rate, bits, std::move(render)});
    };

    // Kicks: start Hz, end Hz, sweep s, body (attack, decay, ring dB, ring decay), click, drive
    add("Kicks", "Kick Deep.wav", 44100, 24,
        voice(Kick{180, 42, 0.040, body(0.001, 0.16), 0.30, 1.5}, 11));
    add("Kicks", "Kick Punch.wav", 44100, 24,
        voice(Kick{230, 55, 0.022, body(0.001, 0.09, -20, 0.2), 0.60, 2.5}, 12));
    add("Kicks", "Kick Tight.wav", 48000, 24,
        voice(Kick{260, 66, 0.014, body(0.001, 0.05, -22, 0.18), 0.80, 2.0}, 13));
    add("Kicks", "Kick Boom.wav", 44100, 24,
        voice(Kick{120, 38, 0.080, body(0.0015, 0.35), 0.12, 1.2}, 14));
    add("Kicks", "Kick Dirty.wav", 44100, 16,
        voice(Kick{200, 50, 0.030, body(0.001, 0.12, -20, 0.25), 0.50, 6.0}, 15));
    add("Kicks", "Kick Soft.aif", 48000, 24,
        voice(Kick{140, 48, 0.050, body(0.002, 0.14), 0.05, 1.0}, 16));
    add("Kicks", "Kick Sub.wav", 44100, 24,
        voice(Kick{90, 36, 0.060, body(0.002, 0.35), 0.10, 1.1}, 17));
    add("Kicks", "Kick Click.wav", 48000, 24,
        voice(Kick{300, 60, 0.010, body(0.001, 0.07, -20, 0.2), 1.2, 2.0}, 18));

    // Snares: tone Hz, tone, wires, noise low Hz, noise high Hz, tone level, room dB, room s
    add("Snares", "Snare Tight.wav", 44100, 24,
        voice(Snare{210, body(0.0005, 0.05), body(0.0005, 0.11), 1800, 9000, 0.7, -24, 0.9}, 21));
    add("Snares", "Snare Fat.wav", 44100, 24,
        voice(Snare{175, body(0.0005, 0.08), body(0.0005, 0.14), 1200, 7000, 1.0, -24, 1.0}, 22));
    add("Snares", "Snare Crack.wav", 48000, 24,
        voice(Snare{240, body(0.0005, 0.04), body(0.0005, 0.14), 3000, 12000, 0.5, -24, 0.9}, 23));
    add("Snares", "Snare Rim.aif", 44100, 24,
        voice(Snare{420, body(0.0003, 0.03), body(0.0003, 0.05), 2500, 9000, 1.2, -17, 1.2}, 24));
    add("Snares", "Snare Loose.wav", 44100, 16,
        voice(Snare{190, body(0.0005, 0.07), body(0.0005, 0.18), 900, 6500, 0.6, -26, 0.9}, 25));
    add("Snares", "Snare Piccolo.wav", 48000, 24,
        voice(Snare{320, body(0.0004, 0.04), body(0.0004, 0.09), 2500, 11000, 0.8, -22, 0.8}, 26));
    add("Snares", "Snare Room.wav", 44100, 24,
        voice(Snare{200, body(0.0005, 0.06), body(0.0005, 0.12), 1500, 8000, 0.8, -14, 1.4}, 27));
    add("Snares", "Snare Brush.aif", 44100, 24,
        voice(Snare{180, body(0.002, 0.03), body(0.004, 0.16), 2000, 8000, 0.3, -20, 1.1}, 28));

    // Claps: bursts, spacing s, tail s, centre Hz, room dB, room s
    add("Claps", "Clap Classic.wav", 44100, 24, voice(Clap{4, 0.010, 0.09, 1200, -18, 1.2}, 31));
    add("Claps", "Clap Tight.wav", 48000, 24, voice(Clap{3, 0.007, 0.05, 1500, -17, 1.2}, 32));
    add("Claps", "Clap Room.wav", 44100, 24, voice(Clap{4, 0.012, 0.14, 1000, -14, 1.4}, 33));
    add("Claps", "Clap Snap.aif", 48000, 24, voice(Clap{2, 0.006, 0.04, 2200, -17, 1.2}, 34));
    add("Claps", "Clap Wide.wav", 44100, 24, voice(Clap{5, 0.011, 0.11, 1300, -18, 1.2}, 35));
    add("Claps", "Clap Dry.wav", 44100, 16, voice(Clap{3, 0.008, 0.06, 1400, -18, 1.1}, 36));
    add("Claps", "Clap Big.wav", 48000, 24, voice(Clap{6, 0.013, 0.16, 900, -16, 1.3}, 37));
    add("Claps", "Clap Soft.aif", 44100, 24, voice(Clap{3, 0.012, 0.08, 1000, -18, 1.2}, 38));

    // Hats: shape (attack, decay, ring dB, ring decay), pitch, band Hz, noise mix, stereo
    add("Hats", "Hat Closed Tight.wav", 44100, 24,
        voice(HiHat{body(0.0003, 0.018, -24, 0.3), 1.0, 7000, 0.08, false}, 41));
    add("Hats", "Hat Closed Bright.wav", 44100, 24,
        voice(HiHat{body(0.0003, 0.030, -24, 0.3), 1.2, 7500, 0.06, false}, 42));
    add("Hats", "Hat Closed Soft.wav", 48000, 24,
        voice(HiHat{body(0.0008, 0.025, -24, 0.3), 0.9, 6500, 0.1, false}, 43));
    add("Hats", "Hat Open.wav", 44100, 24,
        voice(HiHat{body(0.0004, 0.12, -18, 0.35), 1.0, 7000, 0.08, true}, 44));
    add("Hats", "Hat Open Long.aif", 48000, 24,
        voice(HiHat{body(0.0004, 0.22, -16, 0.5), 1.05, 7000, 0.08, true}, 45));
    add("Hats", "Hat Pedal.wav", 44100, 16,
        voice(HiHat{body(0.0015, 0.045, -24, 0.3), 0.95, 6500, 0.1, false}, 46));
    add("Hats", "Hat Half Open.wav", 48000, 24,
        voice(HiHat{body(0.0004, 0.06, -20, 0.3), 1.1, 7000, 0.08, true}, 47));
    add("Hats", "Hat Closed Dark.wav", 44100, 24,
        voice(HiHat{body(0.0005, 0.022, -24, 0.3), 0.8, 6000, 0.1, false}, 48));

    // Toms: pitch Hz, body, second mode, third mode, stick
    add("Toms", "Tom Floor.aif", 48000, 24,
        voice(Tom{82, body(0.0008, 0.25), 0.45, 0.15, 0.35}, 51));
    add("Toms", "Tom Low.wav", 48000, 24,
        voice(Tom{110, body(0.0008, 0.20), 0.45, 0.15, 0.35}, 52));
    add("Toms", "Tom Low Mid.wav", 44100, 24,
        voice(Tom{130, body(0.0008, 0.18), 0.45, 0.15, 0.4}, 53));
    add("Toms", "Tom Mid.wav", 44100, 24, voice(Tom{150, body(0.0008, 0.17), 0.45, 0.15, 0.4}, 54));
    add("Toms", "Tom High.aif", 44100, 24,
        voice(Tom{200, body(0.0008, 0.14), 0.45, 0.15, 0.4}, 55));
    add("Toms", "Tom High Rack.wav", 48000, 16,
        voice(Tom{240, body(0.0008, 0.12), 0.45, 0.15, 0.4}, 56));
    add("Toms", "Tom Electro Low.wav", 44100, 24,
        voice(Tom{95, body(0.0008, 0.30), 0.38, 0.05, 0.5}, 57));
    add("Toms", "Tom Electro High.wav", 44100, 24,
        voice(Tom{170, body(0.0008, 0.22), 0.38, 0.05, 0.35}, 58));

    // Transients: kind, room dB, room s
    add("Transients", "Click Tick.wav", 44100, 24, voice(Transient{Kind::tick, -20, 1.2}, 61));
    add("Transients", "Click Wood.wav", 44100, 24, voice(Transient{Kind::wood, -20, 1.2}, 62));
    add("Transients", "Noise Burst.wav", 48000, 24,
        voice(Transient{Kind::noiseBurst, -20, 1.2}, 63));
    add("Transients", "Snap.aif", 44100, 24, voice(Transient{Kind::snap, -20, 1.2}, 64));
    add("Transients", "Zap.wav", 44100, 24, voice(Transient{Kind::zap, -20, 1.2}, 65));
    add("Transients", "Blip.wav", 48000, 16, voice(Transient{Kind::blip, -20, 1.2}, 66));
    add("Transients", "Metal Tick.wav", 44100, 24, voice(Transient{Kind::metal, -20, 1.2}, 67));
    add("Transients", "Thump.aif", 48000, 24, voice(Transient{Kind::thump, -20, 1.2}, 68));
    return kit;
}

/** A sample synthesised and finished, before levelling. */
Hit finishedAudio(const Sample& sample)
{
    auto channels = sample.render(sample.sampleRate);
    DrumSynthesis::finish(channels, sample.sampleRate);
    return channels;
}

/** The gain of every sample of a folder: one loudness for the folder, the true peak kept
    under the ceiling. A one-shot's loudness is not simply shifted by a gain (its quiet tail
    passes the absolute gate only from some level on), so each sample is measured at the
    level it gets, and the gains are refined until they hold. */
std::map<juce::String, double> levelFolder(const juce::String& folder)
{
    struct Measured
    {
        juce::String name;
        Hit audio;
        double rate;
        double ceilingGain; // dB that put the true peak at the ceiling
        double gain = 0.0;  // dB below the ceiling
    };
    std::vector<Measured> members;
    for (const auto& sample : samples())
        if (sample.folder == folder)
        {
            auto audio = finishedAudio(sample);
            const double peak = 20.0 * std::log10(DrumSynthesis::truePeakOf(audio));
            members.push_back(
                {sample.fileName, std::move(audio), sample.sampleRate, truePeakCeiling - peak});
        }

    const auto loudnessAt = [](const Measured& m, double decibels)
    {
        auto audio = m.audio;
        DrumSynthesis::applyGain(audio, std::pow(10.0, (m.ceilingGain + decibels) / 20.0));
        return DrumSynthesis::loudnessOf(audio, m.rate);
    };

    // At the ceiling, the quietest sample sets the folder's loudness; the others come down
    // to it, the quietest may stay up to the spread below.
    double target = std::numeric_limits<double>::infinity();
    for (const auto& m : members)
        target = std::min(target, loudnessAt(m, 0.0));
    target += loudnessSpread;
    for (int pass = 0; pass < 4; ++pass)
        for (auto& m : members)
            m.gain = std::min(0.0, m.gain + target - loudnessAt(m, m.gain));

    std::map<juce::String, double> gains;
    for (const auto& m : members)
        gains[m.name] = std::pow(10.0, (m.ceilingGain + m.gain) / 20.0);
    return gains;
}

double gainOf(const Sample& sample)
{
    static std::mutex lock;
    static std::map<juce::String, std::map<juce::String, double>> folders;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = folders.find(sample.folder);
    if (found == folders.end())
        found = folders.emplace(sample.folder, levelFolder(sample.folder)).first;
    return found->second.at(sample.fileName);
}
} // namespace

const std::vector<Sample>& samples()
{
    static const std::vector<Sample> kit = makeKit();
    return kit;
}

Hit audioOf(const Sample& sample)
{
    auto channels = finishedAudio(sample);
    DrumSynthesis::applyGain(channels, gainOf(sample));
    return channels;
}

juce::String write(const Sample& sample, const juce::File& file)
{
    const auto channels = audioOf(sample);

    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension("aif"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // Written beside the target and synced, then given its name only while no file has it:
    // nothing of the user's is ever overwritten, even a file made a moment ago.
    ReplacingFile temporary(file, ReplacingFile::Target::newFile);
    if (temporary.getError().isNotEmpty())
        return temporary.getError();
    {
        auto stream = std::make_unique<juce::FileOutputStream>(temporary.getTemporaryFile());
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
    bool taken = false;
    const auto error = temporary.commitAsNew(file, taken);
    return taken ? juce::String() : error; // a file that appeared meanwhile is the user's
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
