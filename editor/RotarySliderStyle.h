#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's look-and-feel. Knobs are drawn from a film strip: a tall picture holding one
    frame per position, top to bottom, of which the frame for the knob's position is copied
    unscaled to the knob's top-left corner, from the strip of the density the knob is drawn at.
   Combo boxes, pop-up menus, text buttons, text editors and the knobs' value bubbles get a dark
   panel colour. Built without a strip it draws no knobs and serves only the widgets. */
class RotarySliderStyle : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 panelDark = 0xff141414;

    /** Frames in a strip, after the first: a strip holds positions 0 to 128. */
    static constexpr int frameDivisor = 128;

    explicit RotarySliderStyle(EmbeddedArt::Picture strip);
    RotarySliderStyle();

    /** The frame shown for a proportional position from 0 to 1: trunc(p x 128), so only
        p = 1 reaches the last frame. */
    static int frameIndexFor(float proportionalPosition) noexcept
    {
        return static_cast<int>(proportionalPosition * static_cast<float>(frameDivisor));
    }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool highlighted,
                              bool down) override;
    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider& slider) override;

private:
    EmbeddedArt::Picture filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RotarySliderStyle)
};
