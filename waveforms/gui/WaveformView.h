#pragma once

#include "SoundDragOut.h"
#include "SoundExporter.h"
#include "SoundPreviews.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The waveform of one sample layer, above the layer's button row: the layer as it sounds in
    the hit (SoundPreview::layer): its playback data as the engine is handed them (cut
    segment, fades, direction) through its envelope, filter and gain, as long as its pitch
    makes it; drawn dimmed while its "Active" switch is off. It paints no background, and a
    layer without data shows nothing.

    It installs the export action on the layer's export button (a file chosen in the save
    dialog) and drags the layer's sound out of the window as a WAV file. It redraws when its
    owner asks: after every hand-off of the layer's data, on the mode switch, and whenever its
    drawing changed with a parameter. */
class WaveformView : public juce::Component
{
public:
    /** layer: 0, 1 or 2. The export button must outlive the view. */
    WaveformView(int layer, SoundPreviews& previews, juce::Button& exportButton,
                 ExportContext& exports);
    ~WaveformView() override;

    int getLayerIndex() const noexcept { return layerIndex; }

    /** What the mode switch asks of each layer: the layer's data go to the engine again,
        without restarting it, and the view draws anew. */
    void resendAndRepaint();

    /** The layer's sound as drawn. */
    SoundPreviews::Samples buildSound() const;

    /** The shape paint fills, and its colour (dimmed while the layer is off). */
    juce::Path buildPath() const;
    juce::Colour shapeColour() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    const int layerIndex;
    SoundPreviews& previews;
    juce::Button& exportButton;

public:
    /** The layer's export, to a chosen file or dragged out. */
    SoundExporter exporter;
    SoundDragOut dragOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformView)
};
