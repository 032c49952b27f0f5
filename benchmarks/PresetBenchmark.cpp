// Choosing a preset in the window.
//
// presetToSound: a preset chosen in the real window's preset list until the first samples of
// a note leave the processor: the preset's parameters are set, its three samples (1 s, 48 kHz,
// stereo, 24-bit) are found in the sample root, read, shaped and handed to the engine, the
// browsers are pointed at them, and the next block (64 frames) renders the note's start. Two
// presets with different samples take turns, so every choice loads all three layers.

#include "editor/PluginEditor.h"
#include "processor/DataLocations.h"
#include "processor/StateIdentifiers.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

#include <benchmark/benchmark.h>

namespace
{
void presetToSound(benchmark::State& state)
{
    ScopedFolder root;
    const std::array<std::array<juce::String, 3>, 2> kits{
        {{"A.wav", "B.wav", "C.wav"}, {"X.wav", "Y.wav", "Z.wav"}}};
    for (const auto& kit : kits)
        for (const auto& name : kit)
            writeSampleFile(root / ("Hits/" + name),
                            {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0,
                            24);

    const std::array<juce::String, 2> presetNames{"Bench Kit A", "Bench Kit B"};
    {
        AudioPluginAudioProcessor writer;
        for (std::size_t k = 0; k < kits.size(); ++k)
        {
            for (std::size_t n = 0; n < 3; ++n)
                writer.parameters.state.setProperty(StateIdentifiers::selectedFile[n], kits[k][n],
                                                    nullptr);
            writer.presetManager.savePreset(presetNames[k]);
        }
    }

    AudioPluginAudioProcessor processor;
    processor.sampleLayers.setSampleRoot(root.get());
    processor.prepareToPlay(48000.0, 64);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    MessageLoop::runFor(200); // the browsers scan the root
    juce::ComboBox* list = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* bar = dynamic_cast<Header*>(child))
            list = &bar->presetList;

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer none, note;
    note.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    int silent = 0;
    std::size_t next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 200 && processor.engine.isPlaying(); ++i)
            processor.processBlock(buffer, none); // the last hit ends
        int index = -1;
        for (int i = 0; i < list->getNumItems(); ++i)
            if (list->getItemText(i) == presetNames[next])
                index = i;
        next = 1 - next;
        state.ResumeTiming();

        list->setSelectedItemIndex(index, juce::sendNotificationSync);
        processor.processBlock(buffer, note);

        state.PauseTiming();
        silent += buffer.getMagnitude(0, 64) > 0.0f ? 0 : 1;
        MessageLoop::runFor(1);
        state.ResumeTiming();
    }
    if (silent > 0)
        state.SkipWithError("a preset's first block was silent");
    editor.reset();
    for (const auto& name : presetNames)
        processor.presetManager.deletePreset(name);
}
} // namespace

BENCHMARK(presetToSound)->Unit(benchmark::kMillisecond);
