#pragma once

#include "../LayerPlayback.h"
#include "SoundDragOut.h"
#include "SoundExporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The waveform of one sample layer, above the layer's button row: the layer's first playback
    channel exactly as the engine is handed it (cut segment, fades, direction), built afresh at
    every paint. It paints no background, and a layer without data shows nothing.

    It installs the export action on the layer's export button (a file chosen in the save
    dialog) and drags the layer's sound out of the window as a WAV file. It redraws when its
    owner asks: after every hand-off of the layer's data, and on the mode switch. */
class WaveformView : public juce::Component
{
public:
    /** layer: 0, 1 or 2. The export button must outlive the view. */
    WaveformView(int layer, LayerPlayback& playback, juce::Button& exportButton,
                 ExportContext& exports);
    ~WaveformView() override;

    int getLayerIndex() const noexcept { return layerIndex; }

    /** What the mode switch asks of each layer: the layer's data go to the engine again,
        without restarting it, and the view draws anew. */
    void resendAndRepaint();

    /** The shape paint fills. */
    juce::Path buildPath() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    const int layerIndex;
    LayerPlayback& playback;
    juce::Button& exportButton;

public:
    /** The layer's export, to a chosen file or dragged out. */
    SoundExporter exporter;
    SoundDragOut dragOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformView)
};
