#include "EmbeddedArt.h"

#include "PellinaxArt.h"

namespace EmbeddedArt
{
namespace
{
// What a decoded image remembers of its origin: the standard picture's data and size, and
// which part of it the image shows (0 the whole, 1 the top half, 2 the bottom half).
const juce::Identifier sourceData{"pellinaxArtData"};
const juce::Identifier sourceSize{"pellinaxArtSize"};
const juce::Identifier sourcePart{"pellinaxArtPart"};

void mark(juce::Image& image, const char* data, int size, int part)
{
    if (auto* properties = image.getProperties())
    {
        properties->set(sourceData,
                        static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data)));
        properties->set(sourceSize, size);
        properties->set(sourcePart, part);
    }
}

/** The embedded data of the standard picture's twin at density 2. */
const char* twinData(const char* data, int& twinSize)
{
    twinSize = 0;
    for (int i = 0; i < PellinaxArt::namedResourceListSize; ++i)
    {
        const juce::String name(PellinaxArt::namedResourceList[i]);
        int size = 0;
        if (PellinaxArt::getNamedResource(name.toRawUTF8(), size) != data)
            continue;
        const auto twinName = name.upToLastOccurrenceOf("_png", false, false) + "_2x_png";
        return PellinaxArt::getNamedResource(twinName.toRawUTF8(), twinSize);
    }
    return nullptr;
}

juce::Image part(const juce::Image& whole, int which)
{
    const int width = whole.getWidth();
    const int half = whole.getHeight() / 2;
    if (which == 1)
        return whole.getClippedImage({0, 0, width, half});
    if (which == 2)
        return whole.getClippedImage({0, half, width, whole.getHeight() - half});
    return whole;
}
} // namespace

juce::Image image(const char* data, int size)
{
    auto decoded = juce::ImageCache::getFromMemory(data, size);
    mark(decoded, data, size, 0);
    return decoded;
}

juce::Image image(const char* data, int size, int density)
{
    if (density <= 1)
        return image(data, size);
    int denseSize = 0;
    const auto* dense = twinData(data, denseSize);
    return dense != nullptr ? juce::ImageCache::getFromMemory(dense, denseSize) : juce::Image();
}

int densityFor(juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() > 1.01f ? 2 : 1;
}

juce::Image twin(const juce::Image& standard, int density)
{
    auto* properties = standard.getProperties();
    if (properties == nullptr || !properties->contains(sourceData))
        return {};
    const auto* data = reinterpret_cast<const char*>(
        static_cast<juce::pointer_sized_int>(static_cast<juce::int64>((*properties)[sourceData])));
    const int size = (*properties)[sourceSize];
    return part(image(data, size, density), (*properties)[sourcePart]);
}

Picture::Picture(const char* pictureData, int pictureSize)
    : data(pictureData)
    , size(pictureSize)
{
    // The size from the PNG header (the first chunk, IHDR: width and height, big-endian, at
    // bytes 16 and 20), so that nothing is decoded before it is drawn.
    const auto* bytes = reinterpret_cast<const juce::uint8*>(data);
    if (data != nullptr && size >= 24)
    {
        width = static_cast<int>(juce::ByteOrder::bigEndianInt(bytes + 16));
        height = static_cast<int>(juce::ByteOrder::bigEndianInt(bytes + 20));
    }
}

Picture::Picture(juce::Image standard)
    : held(std::move(standard))
    , heldDensity(held.isValid() ? 1 : 0)
    , width(held.getWidth())
    , height(held.getHeight())
{
    if (auto* properties = held.getProperties();
        properties != nullptr && properties->contains(sourceData))
    {
        data = reinterpret_cast<const char*>(static_cast<juce::pointer_sized_int>(
            static_cast<juce::int64>((*properties)[sourceData])));
        size = (*properties)[sourceSize];
    }
}

const juce::Image& Picture::at(int density)
{
    // A picture that did not come from the embedded data has one density only.
    if (density != heldDensity && data != nullptr)
    {
        held = juce::Image(); // let the other density go before decoding this one
        held = image(data, size, density);
        heldDensity = density;
        if (!held.isValid() && density != 1)
            return at(1);
    }
    return held;
}

void Picture::draw(juce::Graphics& g, juce::Rectangle<int> target, juce::Rectangle<int> source)
{
    const auto& picture = at(densityFor(g));
    if (!picture.isValid() || width <= 0)
        return;
    const int d = picture.getWidth() / width;
    g.drawImage(picture, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                source.getX() * d, source.getY() * d, source.getWidth() * d, source.getHeight() * d,
                false);
}

TwoState twoState(const char* data, int size)
{
    TwoState states;
    states.whole = image(data, size);
    states.normal = part(states.whole, 1);
    states.down = part(states.whole, 2);
    mark(states.normal, data, size, 1);
    mark(states.down, data, size, 2);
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
