#include "WaveformView.h"

#include "../WaveformDrawing.h"

WaveformView::WaveformView(int layer, LayerPlayback& layerPlayback, juce::Button& layerExportButton,
                           ExportContext& exports)
    : layerIndex(layer)
    , playback(layerPlayback)
    , exportButton(layerExportButton)
    , exporter(exports, layer)
    , dragOut(*this, exporter)
{
    exportButton.onClick = [this] { exporter.exportWithDialog(&exportButton); };
}

WaveformView::~WaveformView()
{
    exportButton.onClick = nullptr;
}

void WaveformView::resendAndRepaint()
{
    playback.resend(layerIndex);
    repaint();
}

juce::Path WaveformView::buildPath() const
{
    return WaveformDrawing::layerPath(playback.firstChannel(layerIndex), getWidth(), getHeight());
}

void WaveformView::paint(juce::Graphics& g)
{
    const auto path = buildPath();
    if (path.isEmpty())
        return;
    g.setColour(WaveformDrawing::colour);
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
