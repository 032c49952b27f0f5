/*
 * Draws one layer from the shared SoundPreviews and forwards the layer's export button and mouse
 * events to its exporter and drag-out helper. Each build call updates the previews first, so the
 * drawing follows the current parameters and data.
 */
#include "WaveformView.h"

#include "../WaveformDrawing.h"

WaveformView::WaveformView(int layer, SoundPreviews& soundPreviews, juce::Button& layerExportButton,
                           ExportContext& exports)
    : layerIndex(layer)
    , previews(soundPreviews)
    , exportButton(layerExportButton)
    , exporter(exports, layer)
    , dragOut(*this, exporter)
{
    exportButton.onClick = [this] { exporter.exportWithDialog(&exportButton); };
}

WaveformView::~WaveformView()
{
    // The button outlives the view, so its handler capturing this is removed here.
    exportButton.onClick = nullptr;
}

void WaveformView::resendAndRepaint()
{
    previews.playback.resend(layerIndex);
    // Marking the data changed makes the paint that repaint triggers render the resent layer
    // instead of the cached one.
    previews.layersChanged();
    repaint();
}

SoundPreviews::Samples WaveformView::buildSound() const
{
    previews.update();
    return previews.layer(layerIndex);
}

juce::Path WaveformView::buildPath() const
{
    previews.update();
    return WaveformDrawing::layerPath(previews.layer(layerIndex), getWidth(), getHeight());
}

juce::Colour WaveformView::shapeColour() const
{
    previews.update();
    // An inactive layer is still drawn, only in the dimmed colour.
    return previews.isLayerOn(layerIndex) ? WaveformDrawing::colour : WaveformDrawing::dimmedColour;
}

void WaveformView::paint(juce::Graphics& g)
{
    const auto path = buildPath();
    if (path.isEmpty())
        return;
    g.setColour(shapeColour());
    g.fillPath(path);
}

void WaveformView::mouseDown(const juce::MouseEvent&)
{
    dragOut.mouseDown();
}

void WaveformView::mouseDrag(const juce::MouseEvent& event)
{
    dragOut.mouseDrag(event);
}
