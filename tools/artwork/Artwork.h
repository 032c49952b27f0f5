#pragma once

#include "Fonts.h"

#include <juce_graphics/juce_graphics.h>

/** Every picture the plug-in embeds, drawn from code. Each function returns the finished
    image at its exact size: film strips hold their frames top to bottom, two-state pictures
    the normal state in the top half and the pressed or switched-on state in the bottom half. */
namespace Artwork
{
// The window's background: panels, screens, titles, knob scales and the meter's unlit LEDs.
juce::Image background(const Fonts& fonts);

// Knob film strips, 129 frames each.
juce::Image blackKnobStrip();  // 54 x 6450, frames of 50
juce::Image redKnobStrip();    // 51 x 6450, frames of 50
juce::Image masterKnobStrip(); // 60 x 7869, frames of 61
juce::Image varyKnobStrip();   // 20 x 2580, frames of 20: the spin's amounts

// The spin lever: 52 x 41151, 129 frames of 319, each drawn over the part of the background
// the lever lies on, so that the strip is opaque (faster to decode, a quarter smaller).
juce::Image leverStrip(const juce::Image& background);

// The level meter: 130 x 600, 20 frames of 30; frame k lights k LEDs.
juce::Image ledStrip();

// Two-state buttons.
juce::Image spinButton(const Fonts& fonts);    // 140 x 260
juce::Image lockButton();                      // 17 x 34
juce::Image holdButton(const Fonts& fonts);    // 118 x 156
juce::Image nudgeButton(const Fonts& fonts);   // 118 x 156
juce::Image playButton();                      // 18 x 36
juce::Image phaseFlipButton();                 // 32 x 36
juce::Image reverseButton();                   // 32 x 36
juce::Image folderButton();                    // 32 x 36
juce::Image onOffButton();                     // 18 x 36
juce::Image noteButton();                      // 32 x 36
juce::Image multiButton();                     // 40 x 50
juce::Image cutButton();                       // 40 x 50
juce::Image saveButton(const Fonts& fonts);    // 51 x 50
juce::Image deleteButton(const Fonts& fonts);  // 61 x 72
juce::Image previousButton();                  // 25 x 50
juce::Image nextButton();                      // 25 x 50
juce::Image undoButton();                      // 30 x 50
juce::Image redoButton();                      // 30 x 50
juce::Image keepButton(const Fonts& fonts);    // 74 x 50
juce::Image qualityButton(const Fonts& fonts); // 36 x 36
juce::Image similarButton();                   // 32 x 36
juce::Image matchedAuditionButton();           // 32 x 36

// The Standalone's icon for desktop menus (not embedded in the plug-in): 256 x 256.
juce::Image appIcon();
} // namespace Artwork
