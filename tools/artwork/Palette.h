#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the plug-in's artwork: a dark theme built on the panel grey of the stock
    widgets (20, 20, 20) and the blue accent (2, 92, 195) of the lists and waveforms. */
namespace Palette
{
inline const juce::Colour windowTop{0xff1d1f23};
inline const juce::Colour windowBottom{0xff131416};
inline const juce::Colour panelTop{0xff202227};
inline const juce::Colour panelBottom{0xff18191c};
inline const juce::Colour panelEdge{0xff30333a};
inline const juce::Colour panelHighlight{0x14ffffff};
inline const juce::Colour panelDark{0xff141414};
inline const juce::Colour recess{0xff0e0f11};
inline const juce::Colour screenFill{0xff0a0b0d};
inline const juce::Colour screenGrid{0xff15181d};
inline const juce::Colour screenCentre{0xff252a32};
inline const juce::Colour divider{0xff2a2d33};

inline const juce::Colour accent{2, 92, 195};
inline const juce::Colour accentBright{0xff3d8ef0};
inline const juce::Colour accentDim{0xff0d3a6e};
inline const juce::Colour warm{0xffd9482b};
inline const juce::Colour warmBright{0xffff6a45};

inline const juce::Colour text{0xffdfe2e7};
inline const juce::Colour textDim{0xff8a9099};
inline const juce::Colour textFaint{0xff5b616a}; // marks only: too faint for text
inline const juce::Colour iconIdle{0xffa3a9b2};

inline const juce::Colour knobLight{0xff4b5059};
inline const juce::Colour knobDark{0xff1b1c20};
inline const juce::Colour knobEdge{0xff5a5f69};
inline const juce::Colour ringTrack{0xff33373f};
inline const juce::Colour pointer{0xfff2f4f7};

inline const juce::Colour chromeLight{0xffe6e9ee};
inline const juce::Colour chromeMid{0xff9aa0aa};
inline const juce::Colour chromeDark{0xff464a52};

inline const juce::Colour ledGreen{0xff37d65a};
inline const juce::Colour ledYellow{0xffe9d33b};
inline const juce::Colour ledOrange{0xfff3912a};
inline const juce::Colour ledRed{0xffee3a2e};
} // namespace Palette
