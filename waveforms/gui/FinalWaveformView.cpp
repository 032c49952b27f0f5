#include "FinalWaveformView.h"

#include "../../processor/ParameterIds.h"

FinalWaveformView::FinalWaveformView(LayerPlayback& layerPlayback, HitControls hitControls,
                                     juce::AudioProcessorValueTreeState& parameters,
                                     ExportContext& exports)
    : playback(layerPlayback)
    , controls(hitControls)
    , cut(*parameters.getRawParameterValue(ParameterIds::cut))
    , exporter(exports, std::nullopt)
    , dragOut(*this, exporter)
{
    // The switches follow their parameters through their attachments, which click them on
    // the message thread: a change by the host or a preset repaints as a click does.
    for (auto* active : controls.layerActive)
        active->onClick = [this] { repaint(); };
    controls.phaseInvert.onClick = [this] { repaint(); };
    controls.reverse.onClick = [this] { repaint(); };
    controls.exportButton.onClick = [this] { exporter.exportWithDialog(&controls.exportButton); };
}

FinalWaveformView::~FinalWaveformView()
{
    for (auto* active : controls.layerActive)
        active->onClick = nullptr;
    controls.phaseInvert.onClick = nullptr;
    controls.reverse.onClick = nullptr;
    controls.exportButton.onClick = nullptr;
}

WaveformDrawing::Samples FinalWaveformView::buildHit() const
{
    WaveformDrawing::HitLayout layout;
    std::array<WaveformDrawing::Samples, 3> channels;
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        layout.active[index] = controls.layerActive[index]->getToggleState();
        if (layout.active[index])
            channels[index] = playback.firstChannel(n);
    }
    layout.cutMode = cut.load(std::memory_order_relaxed) != 0.0f;
    layout.reverse = controls.reverse.getToggleState();
    return WaveformDrawing::combinedHit(channels, layout);
}

juce::Path FinalWaveformView::buildPath() const
{
    return WaveformDrawing::hitPath(buildHit(), controls.phaseInvert.getToggleState(), getWidth(),
                                    getHeight());
}

void FinalWaveformView::paint(juce::Graphics& g)
{
    const auto path = buildPath();
    if (path.isEmpty())
        return;
    g.setColour(WaveformDrawing::colour);
    g.fillPath(path);
}

void FinalWaveformView::mouseDown(const juce::MouseEvent&)
{
    dragOut.mouseDown();
}

void FinalWaveformView::mouseDrag(const juce::MouseEvent& event)
{
    dragOut.mouseDrag(event);
}
