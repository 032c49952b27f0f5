/*
 * Turns the first movement of a press beyond dragThreshold pixels into a system file drag. The
 * exporter writes a new file and startDrag hands it over. The default offers the file without
 * allowing it to be moved. The dragging flag, cleared by mouseDown, keeps one press from rendering
 * twice.
 */
#include "SoundDragOut.h"

SoundDragOut::SoundDragOut(juce::Component& sourceComponent, SoundExporter& soundExporter)
    : startDrag(
          [](const juce::StringArray& files, juce::Component& from) {
              return juce::DragAndDropContainer::performExternalDragDropOfFiles(files, false,
                                                                                &from);
          })
    , source(sourceComponent)
    , exporter(soundExporter)
{
    source.setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void SoundDragOut::mouseDown()
{
    dragging = false;
}

void SoundDragOut::mouseDrag(const juce::MouseEvent& event)
{
    // One drag per press: the file is rendered once, when the press first becomes a drag.
    if (dragging || event.getDistanceFromDragStart() < dragThreshold)
        return;
    dragging = true;

    const auto file = exporter.exportToNewFile();
    // An empty file means the sound was silent or writing failed, both already reported, so no
    // drag starts.
    if (file != juce::File() && startDrag != nullptr)
        startDrag(juce::StringArray(file.getFullPathName()), source);
}
