#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where everything sits in the plug-in window, in units: the window is 1000 x 820 units, and
    a unit is a pixel at 100 % on a standard-density screen. The editor and its panels lay out
    their children from these constants, the editor scales them all by one factor for the
    window's size, and the artwork program draws the background's frames, screens and knob
    scales from the same numbers (at both densities), so the two always line up.

    A new control of the window gets its rectangle here, in units, and the editor places it in
    its resized() with place(control, EditorLayout::box); a control inside a panel is laid out
    by its panel in the panel's units and scales with it. Nothing lays out in window pixels. */
namespace EditorLayout
{
using Box = juce::Rectangle<int>;

inline constexpr int windowWidth = 1000;
inline constexpr int windowHeight = 820;

// The editor's children, in window pixels. Index i of an array belongs to layer i + 1.
inline const Box header{253, 19, 740, 25};
inline const std::array<Box, 3> screens{
    {{125, 89, 225, 141}, {389, 89, 225, 141}, {650, 89, 225, 141}}};
/** The line naming each layer's sample, right of the layer's title, ending with its screen. */
inline const std::array<Box, 3> sampleNames{
    {{195, 64, 156, 17}, {459, 64, 156, 17}, {720, 64, 156, 17}}};
inline const std::array<Box, 3> waveformViews{
    {{123, 88, 228, 123}, {387, 88, 228, 123}, {648, 88, 228, 123}}};
inline const std::array<Box, 4> adsrSliders{
    {{106, 246, 249, 145}, {373, 246, 249, 145}, {641, 246, 249, 145}, {306, 659, 249, 145}}};
inline const std::array<Box, 3> folders{
    {{118, 420, 238, 210}, {382, 420, 238, 210}, {647, 420, 238, 210}}};
inline const std::array<Box, 3> directoryFileViews{
    {{118, 420, 238, 150}, {382, 420, 238, 150}, {647, 420, 238, 150}}};
inline const std::array<Box, 2> lockButtons{{{360, 550, 17, 17}, {625, 550, 17, 17}}};
inline const Box fourthScreen{65, 656, 225, 141};
inline const Box finalWaveformView{63, 655, 228, 123};
inline const Box compressReverbSliders{576, 655, 100, 155};
inline const Box gainMeter{677, 660, 130, 30};
inline const Box masterSlider{707, 715, 60, 100};
inline const Box spinButton{810, 634, 140, 130};
inline const Box handle{948, 57, 51, 321};
inline const Box historyButtons{843, 19, 147, 25};
/** Velocity and overlap: how the hit is played from MIDI, under the spin. */
inline const Box playingControls{822, 779, 153, 25};
inline const Box spinAmounts{900, 392, 94, 244};
/** The "Quality" switch ("HQ"), right of the master knob. */
inline const Box qualitySwitch{771, 736, 36, 18};
/** The matched audition switch, in the margin under "SAMPLES": clicks in the browsers are
    heard at one loudness. */
inline const Box matchedAudition{60, 538, 32, 18};
/** The window's size menu, in the margin under "HIT". */
inline const Box sizeMenu{8, 788, 50, 20};
/** The wider library view, over the whole window while it is open. */
inline const Box libraryView{0, 0, windowWidth, windowHeight};

/** Inside each layer's browser (`DirectoryFileView`), in browser pixels: the library
    button (add or remove library folders) and the search field on top, the folder and
    sample lists below. */
namespace BrowserPanel
{
inline const Box libraryButton{0, 0, 20, 18};
inline const Box searchField{21, 0, 112, 18};
/** The type menu (a sample type across the library) and the order of a folder's files. */
inline const Box typeButton{134, 0, 30, 18};
inline const Box orderButton{165, 0, 31, 18};
inline const Box lists{0, 19, 238, 131};
/** The spin's "subfolders" switch and the button that opens the wider library view. */
inline const Box subfoldersButton{197, 0, 20, 18};
inline const Box libraryViewButton{218, 0, 20, 18};
} // namespace BrowserPanel

/** The button row of a layer panel (`Screen`), in panel pixels. */
namespace ScreenPanel
{
inline const Box play{0, 123, 18, 18};
inline const Box phaseInvert{62, 123, 32, 18};
inline const Box reverse{96, 123, 32, 18};
inline const Box exportSample{130, 123, 32, 18};
/** "More like this": the library's samples nearest to the layer's, in its browser. */
inline const Box similar{166, 123, 32, 18};
inline const Box active{207, 123, 18, 18};
} // namespace ScreenPanel

/** The button row of the combined stage's panel (`FourthScreen`): the middle buttons move
    left to make room for the pitch tracking switch. */
namespace FourthScreenPanel
{
inline const Box play{0, 123, 18, 18};
inline const Box phaseInvert{42, 123, 32, 18};
inline const Box reverse{78, 123, 32, 18};
inline const Box exportSample{114, 123, 32, 18};
inline const Box pitchTracking{150, 123, 32, 18};
inline const Box active{207, 123, 18, 18};
} // namespace FourthScreenPanel

/** A slot's knob block (`ADSRSliders`): attack, decay, sustain, release on the first row,
    filter, pitch, gain on the second; each label sits 4 pixels below its knob. */
namespace AdsrPanel
{
inline const std::array<Box, 7> knobs{{{0, 0, 50, 50},
                                       {66, 0, 50, 50},
                                       {133, 0, 50, 50},
                                       {199, 0, 50, 50},
                                       {25, 75, 50, 50},
                                       {100, 75, 50, 50},
                                       {174, 75, 50, 50}}};
inline const std::array<Box, 7> labels{{{0, 54, 54, 20},
                                        {66, 54, 54, 20},
                                        {133, 54, 54, 20},
                                        {199, 54, 54, 20},
                                        {25, 129, 54, 20},
                                        {100, 129, 54, 20},
                                        {174, 129, 54, 20}}};
} // namespace AdsrPanel

/** The cut-length panel (`CompressReverbSliders`). */
namespace CutLengthPanel
{
inline const Box compressKnob{10, 0, 50, 50};
inline const Box reverbKnob{10, 78, 50, 50};
inline const Box compressLabel{1, 54, 70, 20};
inline const Box reverbLabel{1, 132, 70, 20};
inline const Box lock{72, 67, 17, 17};
} // namespace CutLengthPanel

/** The master gain panel (`MasterSlider`). */
namespace MasterPanel
{
inline const Box knob{0, 0, 60, 60};
inline const Box label{0, 72, 60, 20};
} // namespace MasterPanel

/** Undo, redo and keep, at the right end of the preset bar (`HistoryButtons`). */
namespace HistoryPanel
{
inline const Box undo{0, 0, 30, 25};
inline const Box redo{33, 0, 30, 25};
inline const Box keep{73, 0, 74, 25};
} // namespace HistoryPanel

/** The spin's amounts beside the spin button (`SpinAmountsPanel`): a title, a heading per
    slot column (layers 1 to 3, then the hit) and, per row, the family's name above one small
    knob per slot. */
namespace SpinAmountsPanel
{
inline constexpr int columns = 4;
inline constexpr int rows = 4;
inline constexpr int knobSize = 20;
inline const Box title{0, 6, 94, 20};
inline Box heading(int column)
{
    return {2 + column * 23, 28, 21, 14};
}
inline Box rowLabel(int row)
{
    return {0, 46 + row * 50, 94, 14};
}
inline Box knob(int row, int column)
{
    return {2 + column * 23, 62 + row * 50, knobSize, knobSize};
}
} // namespace SpinAmountsPanel

} // namespace EditorLayout
