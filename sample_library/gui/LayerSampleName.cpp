/*
 * Keeps a label naming a layer's sample up to date. describe turns the held file, the wanted name
 * and the browser's folder into text and a missing flag. update, run at construction and then by
 * the timer, pulls those values from the owner's callbacks, searches the sample root only when
 * needed, and rewrites the label only when something changed.
 */
#include "LayerSampleName.h"

#include "../SampleRoot.h"

namespace
{
const juce::Colour nameColour{0xffd2d6dc};
const juce::Colour missingColour{0xfff0a040};
const juce::Colour emptyColour{0xff8a8f98};
} // namespace

LayerSampleName::Shown LayerSampleName::describe(const juce::File& held, const juce::String& wanted,
                                                 bool wantedFound, const juce::File& shownFolder)
{
    // A name the layer should play but that no folder holds: the layer keeps what it had, and
    // the line says which file it lacks.
    if (wanted.isNotEmpty() && held.getFileName() != wanted && !wantedFound)
        return {wanted + " is missing", true};
    // Reached only when nothing is missing, so a missing name outranks an empty layer.
    if (held == juce::File())
        return {"No sample", false};

    const auto name = held.getFileNameWithoutExtension();
    const auto folder = held.getParentDirectory();
    // The folder is prefixed only when the file lies outside the folder the browser lists, e.g.
    // "Snares / Snare Fat" while Kicks is shown.
    if (folder != shownFolder)
        return {folder.getFileName() + " / " + name, false};
    return {name, false};
}

LayerSampleName::LayerSampleName(DirectoryFileView& layerBrowser, std::function<juce::File()> held,
                                 std::function<juce::String()> wanted, juce::File sampleRoot)
    : browser(layerBrowser)
    , heldFile(std::move(held))
    , wantedName(std::move(wanted))
    , root(std::move(sampleRoot))
{
    line.setFont(typefaces->list != nullptr ? juce::Font(typefaces->list).withHeight(13.0f)
                                            : juce::Font(13.0f));
    line.setJustificationType(juce::Justification::centredRight);
    line.setBorderSize({0, 0, 0, 0});
    line.setMinimumHorizontalScale(1.0f); // shortened with an ellipsis, never squeezed
    line.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(line);
    setInterceptsMouseClicks(false, false);

    update();
    startTimerHz(updateHz);
}

LayerSampleName::~LayerSampleName()
{
    stopTimer();
}

void LayerSampleName::update()
{
    const auto held = heldFile != nullptr ? heldFile() : juce::File();
    const auto wanted = wantedName != nullptr ? wantedName() : juce::String();
    // The folders are looked through only while the layer lacks the file it should play.
    const bool found = wanted.isEmpty() || held.getFileName() == wanted ||
                       SampleRoot::find(root, wanted) != juce::File();
    const auto now = describe(held, wanted, found, browser.fileList.getFolder());
    // The label's own text is compared too, so text set on it elsewhere is put back on the next
    // tick.
    if (now == shown && line.getText() == now.text)
        return;

    shown = now;
    line.setText(shown.text, juce::dontSendNotification);
    // Orange for a missing file, pale for a held file that exists, and grey otherwise, which
    // covers "No sample" and a held file no longer on disk.
    line.setColour(juce::Label::textColourId, shown.missing   ? missingColour
                                              : held.exists() ? nameColour
                                                              : emptyColour);
    setTitle(shown.text);
}

void LayerSampleName::resized()
{
    line.setBounds(getLocalBounds());
}

void LayerSampleName::timerCallback()
{
    update();
}
