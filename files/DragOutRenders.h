#pragma once

#include <juce_core/juce_core.h>

/** The sounds dragged out of the window are rendered into a file in the exports folder, which
    the drop copies or links; nobody needs that file afterwards, and such files would pile up
    for ever. The plug-in removes those older than a week when it starts, and nothing else.

    A file counts as a drag-out render only when it has all three marks: its name is "<name>
    <number>.wav", as the drag names it; it is a WAV file whose comment field holds
    dragOutComment, which only a drag-out render carries (a sound saved with the export button
    has none); and it was last changed more than maxAgeDays ago. A user's own file, a sound
    exported with the button, a newer render, a folder or a link is never touched. */
namespace DragOutRenders
{
/** The comment a drag-out render carries in its WAV file's INFO chunk. */
inline constexpr const char* dragOutComment = "Dragged out of Pellinax";

inline constexpr int maxAgeDays = 7;

/** True when the file is named and tagged as a drag-out render (whatever its age). */
bool isDragOutRender(const juce::File& file);

/** Removes the drag-out renders in the folder (not in its subfolders) last changed more than
    maxAgeDays before now. Returns how many were removed. Slow file systems make this take a
    while: call it off the audio and message threads. */
int removeOld(const juce::File& folder, juce::Time now);
} // namespace DragOutRenders
