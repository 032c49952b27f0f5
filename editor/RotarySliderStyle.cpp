/*
 * Implements the look-and-feel. Widget backgrounds are filled with one dark panel colour. Combo
 * boxes and menu items set their colours on this look-and-feel, then let LookAndFeel_V4 draw them.
 * Knobs copy one frame out of the film strip.
 */
#include "RotarySliderStyle.h"

namespace
{
const juce::Colour panel{RotarySliderStyle::panelDark};
const juce::Colour white{0xffffffff};
const juce::Colour outline{0x33ffffff};   // white at alpha 0.2
const juce::Colour highlight{0x1affffff}; // white at alpha 0.1
const juce::Colour black{0xff000000};
} // namespace

RotarySliderStyle::RotarySliderStyle(EmbeddedArt::Picture strip)
    : filmStrip(std::move(strip))
{
}

RotarySliderStyle::RotarySliderStyle() = default;

// The passed colour and the hover and press state are ignored, so every text button using this
// look is drawn the same.
void RotarySliderStyle::drawButtonBackground(juce::Graphics& g, juce::Button&, const juce::Colour&,
                                             bool, bool)
{
    g.fillAll(panel);
}

void RotarySliderStyle::fillTextEditorBackground(juce::Graphics& g, int, int, juce::TextEditor&)
{
    g.fillAll(panel);
}

void RotarySliderStyle::drawBubble(juce::Graphics& g, juce::BubbleComponent&,
                                   const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    g.setColour(panel);
    g.fillRect(body);
}

void RotarySliderStyle::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted,
                                          bool isTicked, bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon,
                                          const juce::Colour* textColour)
{
    // The colours are set on this look-and-feel for every item just before the base class draws
    // it, so any earlier setting of these ids is overwritten.
    g.fillAll(black);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, highlight);
    setColour(juce::PopupMenu::textColourId, white);
    setColour(juce::ComboBox::outlineColourId, outline);
    setColour(juce::ComboBox::arrowColourId, white);
    LookAndFeel_V4::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked,
                                      hasSubMenu, text, shortcutKeyText, icon, textColour);
}

void RotarySliderStyle::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown,
                                     int buttonX, int buttonY, int buttonW, int buttonH,
                                     juce::ComboBox& box)
{
    // Uses the same outline and arrow colours as the menu items, so the closed box matches its
    // list.
    setColour(juce::ComboBox::backgroundColourId, panel);
    setColour(juce::ComboBox::outlineColourId, outline);
    setColour(juce::ComboBox::arrowColourId, white);
    LookAndFeel_V4::drawComboBox(g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH,
                                 box);
}

void RotarySliderStyle::drawRotarySlider(juce::Graphics& g, int, int, int, int,
                                         float sliderPosProportional, float, float, juce::Slider&)
{
    // A style built without a strip holds an invalid picture, so its knobs stay blank.
    if (!filmStrip.isValid())
        return;

    const int width = filmStrip.getWidth();
    // Example: a 1280-pixel strip gives 10-pixel frames, and a knob at 0.5 takes frame 64, rows
    // 640 to 649. The frame is drawn at the knob's origin, whatever bounds the slider passes.
    const int frameHeight = filmStrip.getHeight() / frameDivisor;
    const int frame = frameIndexFor(sliderPosProportional);
    filmStrip.draw(g, {0, 0, width, frameHeight}, {0, frame * frameHeight, width, frameHeight});
}
