#pragma once

#include "SoundExporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Drags a view's sound out of the window as a WAV file, onto a DAW's track or into a file
    manager: the first movement of a press beyond a few pixels renders the sound into a new
    file in the exports folder and hands that file to the operating system's drag and drop. */
class SoundDragOut
{
public:
    SoundDragOut(juce::Component& source, SoundExporter& exporter);

    /** Forwarded by the view. */
    void mouseDown();
    void mouseDrag(const juce::MouseEvent& event);

    /** Starts the system's drag of the files from the source component; returns false when
        none was started. A test sees here what would be dragged. */
    std::function<bool(const juce::StringArray& files, juce::Component& source)> startDrag;

    /** How far the mouse moves before a press becomes a drag, in pixels. */
    static constexpr int dragThreshold = 5;

private:
    juce::Component& source;
    SoundExporter& exporter;
    bool dragging = false;
};
