#include "EmbeddedArt.h"

#include "PellinaxArt.h"

namespace EmbeddedArt
{
juce::Image image(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

TwoState twoState(const char* data, int size)
{
    TwoState states;
    states.whole = image(data, size);
    const int width = states.whole.getWidth();
    const int half = states.whole.getHeight() / 2;
    states.normal = states.whole.getClippedImage({0, 0, width, half});
    states.down = states.whole.getClippedImage({0, half, width, states.whole.getHeight() - half});
    return states;
}

void setImages(juce::ImageButton& button, const TwoState& states)
{
    const auto none = juce::Colours::transparentBlack;
    button.setImages(false, false, true, states.normal, 1.0f, none, states.normal, 1.0f, none,
                     states.down, 1.0f, none, 0.0f);
}

Typefaces::Typefaces()
    : label(juce::Typeface::createSystemTypefaceFor(PellinaxArt::agency_font_ttf,
                                                    PellinaxArt::agency_font_ttfSize))
    , list(juce::Typeface::createSystemTypefaceFor(PellinaxArt::roboto_font_ttf,
                                                   PellinaxArt::roboto_font_ttfSize))
{
}

juce::Font Typefaces::labelFont(float height) const
{
    return label != nullptr ? juce::Font(label).withHeight(height) : juce::Font(height);
}
} // namespace EmbeddedArt
