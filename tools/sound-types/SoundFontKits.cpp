/*
 * Renders drum kits from a SoundFont into labelled single hits. Every typed note is scored into a
 * MIDI file, fluidsynth renders that file, and the audio is cut back into one slot per note.
 * typeOfNote decides which notes are used and what type each gets. render spaces the notes
 * slotSeconds apart and later reads each slot from the matching position, so the slot order and
 * the timing constants must agree between scoring and cutting. The temporary MIDI and WAV files
 * are removed when render returns.
 */
#include "SoundFontKits.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr double slotSeconds = 3.0; // one note per slot
constexpr double noteOnAt = 0.05;   // seconds into its slot (a hit is cut from there)
constexpr double holdSeconds = 2.0; // how long a note is held
// This is the rate requested from fluidsynth; the cutting step uses the rate the rendered file
// reports.
constexpr double renderRate = 44100.0;

struct Slot
{
    int program, note, velocity;
};
} // namespace

namespace SoundFontKits
{
// acousticKit maps notes the same way for every program. The General MIDI map first drops the
// brush kit's 39 and 40 and the orchestra kit's 41 to 53. Any note without a type is never
// rendered.
std::optional<SoundType> typeOfNote(NoteMap map, int program, int note)
{
    constexpr int brushKit = 40, orchestraKit = 48;
    using T = SoundType;
    if (map == NoteMap::acousticKit)
    {
        switch (note)
        {
        case 36:
            return T::kick;
        case 38:
        case 40:
            return T::snare;
        case 39:
            return T::clap;
        case 41:
        case 43:
        case 45:
        case 47:
            return T::tom;
        case 42:
        case 44:
        case 46:
        case 48:
            return T::hat;
        case 49:
        case 50:
        case 51:
        case 52:
        case 55:
        case 57:
        case 58:
        case 59:
        case 60:
            return T::cymbal;
        case 54:
        case 56:
        case 61:
            return T::percussion;
        default:
            return std::nullopt; // 37 side stick, 53 the ride's bell
        }
    }
    if (program == brushKit && (note == 39 || note == 40))
        return std::nullopt; // a brush's slap and swirl
    if (program == orchestraKit && note >= 41 && note <= 53)
        return std::nullopt; // timpani
    switch (note)
    {
    case 35:
    case 36:
        return T::kick;
    case 38:
    case 40:
        return T::snare;
    case 39:
        return T::clap;
    case 41:
    case 43:
    case 45:
    case 47:
    case 48:
    case 50:
        return T::tom;
    case 42:
    case 44:
    case 46:
        return T::hat;
    case 49:
    case 51:
    case 52:
    case 55:
    case 57:
    case 59:
        return T::cymbal;
    case 71:
    case 72:
        return std::nullopt; // whistles
    default:
        if (note == 54 || note == 56 || note == 58 || (note >= 60 && note <= 81))
            return T::percussion;
        return std::nullopt; // 37 side stick, 53 the ride's bell
    }
}

std::vector<Hit> render(const juce::File& soundFont, NoteMap map, const std::vector<int>& programs,
                        const std::vector<int>& velocities, juce::String& error)
{
    // Slots run program by program, then note, then velocity, so one program change per program is
    // enough.
    std::vector<Slot> slots;
    for (const int program : programs)
        for (int note = 0; note < 128; ++note)
            if (typeOfNote(map, program, note))
                for (const int velocity : velocities)
                    slots.push_back({program, note, velocity});

    // General MIDI kits sit on the drum channel, where a program change picks the kit; the
    // acoustic kits are an ordinary preset, played on the first channel.
    const int channel = map == NoteMap::generalMidi ? 10 : 1;
    constexpr double ticksPerSecond = 1920.0; // 960 per quarter note at 120 per minute
    juce::MidiMessageSequence sequence;
    sequence.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0.0);
    int lastProgram = -1;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // 120 per minute with 960 ticks per quarter gives 1920 ticks a second: slot 2 starts at 2
        // * 3 * 1920 = 11520 ticks, its note on comes 96 ticks later, and its note off 3840 ticks
        // after that.
        const double start = static_cast<double>(i) * slotSeconds * ticksPerSecond;
        if (slots[i].program != lastProgram)
        {
            sequence.addEvent(juce::MidiMessage::programChange(channel, slots[i].program), start);
            lastProgram = slots[i].program;
        }
        const double on = start + noteOnAt * ticksPerSecond;
        sequence.addEvent(juce::MidiMessage::noteOn(channel, slots[i].note,
                                                    static_cast<juce::uint8>(slots[i].velocity)),
                          on);
        sequence.addEvent(juce::MidiMessage::noteOff(channel, slots[i].note),
                          on + holdSeconds * ticksPerSecond);
    }
    // This makes the sequence's last event the end of the last slot, which is where the cut of
    // that slot ends.
    sequence.addEvent(juce::MidiMessage::allNotesOff(channel),
                      static_cast<double>(slots.size()) * slotSeconds * ticksPerSecond);
    sequence.updateMatchedPairs();

    const juce::TemporaryFile midiFile(".mid"), wavFile(".wav");
    {
        // The scope closes the output stream before fluidsynth reads the file.
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote(960);
        midi.addTrack(sequence);
        juce::FileOutputStream out(midiFile.getFile());
        if (!out.openedOk() || !midi.writeTo(out, 1))
        {
            error = "cannot write " + midiFile.getFile().getFullPathName();
            return {};
        }
    }
    juce::ChildProcess fluidsynth;
    // No MIDI input or shell, quiet, reverb and chorus off so each hit is dry, gain 0.4, and a
    // float WAV rendered straight to the file given after -F.
    const juce::StringArray command{"fluidsynth",
                                    "-n",
                                    "-i",
                                    "-q",
                                    "-R",
                                    "0",
                                    "-C",
                                    "0",
                                    "-g",
                                    "0.4",
                                    "-r",
                                    juce::String(static_cast<int>(renderRate)),
                                    "-O",
                                    "float",
                                    "-T",
                                    "wav",
                                    "-F",
                                    wavFile.getFile().getFullPathName(),
                                    soundFont.getFullPathName(),
                                    midiFile.getFile().getFullPathName()};
    if (!fluidsynth.start(command, 0))
    {
        error = "cannot run fluidsynth (apt-get install fluidsynth)";
        return {};
    }
    fluidsynth.waitForProcessToFinish(-1);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(wavFile.getFile()));
    if (reader == nullptr || reader->numChannels < 1)
    {
        error = "fluidsynth rendered nothing from " + soundFont.getFullPathName();
        return {};
    }
    const double rate = reader->sampleRate;
    std::vector<Hit> hits;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Each slot is read from its note on to the slot's end at the file's own rate: at 44100,
        // slot 2 starts at 6.05 * 44100 = 266805 and runs for 130095 samples.
        const auto start = static_cast<juce::int64>(
            std::lround((static_cast<double>(i) * slotSeconds + noteOnAt) * rate));
        const auto length = static_cast<int>(std::lround((slotSeconds - noteOnAt) * rate));
        // Slots are in time order, so once one runs past the end of the file, every later one
        // would too.
        if (start + length > reader->lengthInSamples)
            break;
        juce::AudioBuffer<float> buffer(2, length);
        reader->read(&buffer, 0, length, start, true, true);
        const float peak = buffer.getMagnitude(0, length);
        if (!(peak > 1.0e-3f)) // -60 dBFS: a note this kit does not have
            continue;
        // The synthesiser starts notes on its own block boundaries: the hit starts at its
        // first sound, so that two kits sharing a sample render it alike.
        int first = 0;
        while (first < length && std::abs(buffer.getSample(0, first)) < 1.0e-7f &&
               std::abs(buffer.getSample(1, first)) < 1.0e-7f)
            ++first;
        // The end: the last moment above -70 dB of the peak, as a sample file would end.
        int end = length;
        while (end > 1 && std::abs(buffer.getSample(0, end - 1)) < peak * 3.0e-4f &&
               std::abs(buffer.getSample(1, end - 1)) < peak * 3.0e-4f)
            --end;
        // The peak sample stops both trims, so first < end and the hit holds at least that sample.
        Hit hit;
        hit.left.assign(buffer.getReadPointer(0) + first, buffer.getReadPointer(0) + end);
        hit.right.assign(buffer.getReadPointer(1) + first, buffer.getReadPointer(1) + end);
        hit.sampleRate = rate;
        hit.program = slots[i].program;
        hit.note = slots[i].note;
        hit.velocity = slots[i].velocity;
        // The dereference holds because only notes with a type became slots.
        hit.type = *typeOfNote(map, slots[i].program, slots[i].note);
        hits.push_back(std::move(hit));
    }
    // The empty result is still returned, with the message set.
    if (hits.empty())
        error = "no note of " + soundFont.getFullPathName() + " sounded";
    return hits;
}
} // namespace SoundFontKits
