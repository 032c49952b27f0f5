/*
 * Draws the whole hit from the shared SoundPreviews and forwards its export button and mouse
 * events to its own exporter and drag-out helper. Each build method calls previews.update() first,
 * so a paint shows the current parameters and layer data; update renders only when something
 * changed, so the repeated calls in one paint cost little. The constructor installs click handlers
 * on borrowed buttons and the destructor removes them. dragOut is declared after exporter, so the
 * exporter it refers to already exists when it is built.
 */
#include "FinalWaveformView.h"

FinalWaveformView::FinalWaveformView(SoundPreviews& soundPreviews, HitControls hitControls,
                                     ExportContext& exports)
    : previews(soundPreviews)
    , controls(hitControls)
    , exporter(exports, std::nullopt)
    , dragOut(*this, exporter)
{
    // The switches follow their parameters through their attachments, which click them on
    // the message thread: a change by the host or a preset repaints as a click does.
    for (auto* active : controls.layerActive)
        active->onClick = [this] { repaint(); };
    controls.phaseInvert.onClick = [this] { repaint(); };
    controls.reverse.onClick = [this] { repaint(); };
    // The button is passed so the format menu opens beside it rather than at the mouse.
    controls.exportButton.onClick = [this] { exporter.exportWithDialog(&controls.exportButton); };
}

FinalWaveformView::~FinalWaveformView()
{
    // The buttons outlive the view, so handlers capturing this must not be left on them.
    for (auto* active : controls.layerActive)
        active->onClick = nullptr;
    controls.phaseInvert.onClick = nullptr;
    controls.reverse.onClick = nullptr;
    controls.exportButton.onClick = nullptr;
}

WaveformDrawing::Samples FinalWaveformView::buildHit() const
{
    previews.update();
    return previews.hit();
}

juce::Path FinalWaveformView::buildPath() const
{
    // The render has applied "Phase Invert 4" already.
    previews.update();
    return WaveformDrawing::hitPath(previews.hit(), false, getWidth(), getHeight());
}

juce::RectangleList<int> FinalWaveformView::buildClipMarks() const
{
    previews.update();
    return WaveformDrawing::clipMarks(previews.hit(), getWidth(), getHeight());
}

void FinalWaveformView::paint(juce::Graphics& g)
{
    const auto path = buildPath();
    // An empty path means no active layer holds data: neither the shape nor the clip marks are
    // painted.
    if (path.isEmpty())
        return;
    g.setColour(WaveformDrawing::colour);
    g.fillPath(path);
    g.setColour(WaveformDrawing::clipColour);
    g.fillRectList(buildClipMarks());
}

void FinalWaveformView::mouseDown(const juce::MouseEvent&)
{
    dragOut.mouseDown();
}

void FinalWaveformView::mouseDrag(const juce::MouseEvent& event)
{
    dragOut.mouseDrag(event);
}
