#pragma once

#include "../WaveformDrawing.h"
#include "SoundDragOut.h"
#include "SoundExporter.h"
#include "SoundPreviews.h"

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

/** The waveform of the whole hit, beside the combined stage's panel: the hit as the plug-in
    puts it out (SoundPreview::hit), its active layers summed, or chained in cut mode, through
    their envelopes, filters, pitches and gains, the combined stage and master gain. Where the
    hit exceeds full scale, red marks at the top or bottom edge show it clipping. It paints no
    background, and shows nothing when no active layer holds data.

    It redraws on the five switches it follows (also when the host or a preset moves them,
    since the switches follow their parameters), whenever its drawing changed with a
    parameter, and when its owner asks: after every hand-off of a layer's data, and on the
    mode switch. It installs the hit's export on the export button and drags the hit out of
    the window as a WAV file. */
class FinalWaveformView : public juce::Component
{
public:
    FinalWaveformView(SoundPreviews& previews, HitControls controls, ExportContext& exports);
    ~FinalWaveformView() override;

    /** The hit's first channel as drawn, the shape paint fills, and the marks it paints where
        the hit clips. */
    WaveformDrawing::Samples buildHit() const;
    juce::Path buildPath() const;
    juce::RectangleList<int> buildClipMarks() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    SoundPreviews& previews;
    const HitControls controls;

public:
    /** The hit's export, to a chosen file or dragged out. */
    SoundExporter exporter;
    SoundDragOut dragOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FinalWaveformView)
};
