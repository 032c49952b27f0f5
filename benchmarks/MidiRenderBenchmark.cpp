// pellinax-render --midi end to end, in process: a pattern of 1000 hits of three starter-kit
// layers, 0.51 s apart (about 510 s of audio at 44.1 kHz), read from a MIDI file, played
// through the processor in 512-frame blocks and written as a 24-bit WAV file. Reports the
// time per output frame, file writing included ("time/frame").

#include "BlockPlayer.h"
#include "HitRenderer.h"
#include "MidiFileEvents.h"
#include "RenderJob.h"
#include "StarterKit.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File writeKitSample(const juce::File& folder, const juce::String& name)
{
    for (const auto& sample : StarterKit::samples())
        if (sample.fileName == name)
        {
            const auto file = folder.getChildFile(name);
            if (StarterKit::write(sample, file).isEmpty())
                return file;
        }
    return {};
}

/** hits quarter notes at 480 ticks a quarter, a quarter lasting 0.51 s. */
juce::File writePattern(const juce::File& file, int hits)
{
    juce::MidiMessageSequence tempo, notes;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(510000), 0);
    for (int hit = 0; hit < hits; ++hit)
    {
        notes.addEvent(juce::MidiMessage::noteOn(10, 36, static_cast<juce::uint8>(100)),
                       hit * 480.0);
        notes.addEvent(juce::MidiMessage::noteOff(10, 36), hit * 480.0 + 120.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    midi.addTrack(tempo);
    midi.addTrack(notes);
    juce::FileOutputStream stream(file);
    midi.writeTo(stream, 1);
    return file;
}

void renderMidiPattern(benchmark::State& state)
{
    ScopedFolder folder;
    RenderOptions options;
    options.layerFiles = {writeKitSample(folder.get(), "Kick Deep.wav"),
                          writeKitSample(folder.get(), "Snare Tight.wav"),
                          writeKitSample(folder.get(), "Hat Open.wav")};
    options.midiFile = writePattern(folder / "pattern.mid", static_cast<int>(state.range(0)));
    options.output = folder / "pattern.wav";
    for (const auto& file : options.layerFiles)
        if (file == juce::File())
        {
            state.SkipWithError("cannot write the starter kit's samples");
            return;
        }

    juce::int64 frames = 0;
    for (auto _ : state)
    {
        const auto events = MidiFileEvents::read(options.midiFile, options.sampleRate);
        const auto outcome = RenderJob::renderToWav(
            [&options]
            {
                auto processor = std::make_unique<AudioPluginAudioProcessor>();
                HitRenderer::configure(*processor, options);
                return processor;
            },
            events, options, options.output);
        frames += outcome.level.frames;
    }

    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["audio seconds"] =
        static_cast<double>(frames) / options.sampleRate / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK(renderMidiPattern)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
