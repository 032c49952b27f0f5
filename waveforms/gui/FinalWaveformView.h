#pragma once

#include "../LayerPlayback.h"
#include "../WaveformDrawing.h"
#include "SoundDragOut.h"
#include "SoundExporter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The switches the combined waveform follows, and the export button it serves. They must
    outlive the view. */
struct HitControls
{
    std::array<juce::Button*, 3> layerActive; // "Active 1" to "Active 3"
    juce::Button& phaseInvert;                // "Phase Invert 4"
    juce::Button& reverse;                    // "Reverse 4"
    juce::Button& exportButton;               // the combined stage's export button
};

/** The waveform of the whole hit, beside the combined stage's panel: the active layers' first
    playback channels summed, or chained in cut mode, the way the engine lays them out in time,
    with "Reverse 4" and "Phase Invert 4" applied; no envelopes, filters, pitch or gains. It is
    built afresh at every paint, paints no background, and shows nothing when no active layer
    holds data.

    It redraws on the five switches it follows (also when the host or a preset moves them, since
    the switches follow their parameters), and when its owner asks: after every hand-off of a
    layer's data, and on the mode switch. It installs the hit's export on the export button and
    drags the hit out of the window as a WAV file. */
class FinalWaveformView : public juce::Component
{
public:
    FinalWaveformView(LayerPlayback& playback, HitControls controls,
                      juce::AudioProcessorValueTreeState& parameters, ExportContext& exports);
    ~FinalWaveformView() override;

    /** The hit's first channel as drawn, and the shape paint fills. */
    WaveformDrawing::Samples buildHit() const;
    juce::Path buildPath() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    LayerPlayback& playback;
    const HitControls controls;
    const std::atomic<float>& cut;

public:
    /** The hit's export, to a chosen file or dragged out. */
    SoundExporter exporter;
    SoundDragOut dragOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FinalWaveformView)
};
