#include "EmbeddedArt.h"

#include "PellinaxArt.h"

#include <cstring>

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

/** Where each PNG of embedded data begins and ends: one span for a picture, one per frame for a
    film strip (PNGs one after another). Empty for data that is not PNG. */
std::vector<juce::Range<int>> pngSpans(const char* data, int size)
{
    static constexpr juce::uint8 signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<juce::Range<int>> spans;
    const auto* bytes = reinterpret_cast<const juce::uint8*>(data);
    int start = 0;
    while (data != nullptr && start + 8 <= size && std::memcmp(bytes + start, signature, 8) == 0)
    {
        // Chunks: length (big-endian), type, data, CRC; the last one is IEND.
        int at = start + 8;
        bool ended = false;
        while (!ended && at + 12 <= size)
        {
            const auto length = juce::ByteOrder::bigEndianInt(bytes + at);
            if (length > static_cast<juce::uint32>(size - at - 12))
                return spans; // cut short
            ended = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
            at += 12 + static_cast<int>(length);
        }
        if (!ended)
            break;
        spans.push_back({start, at});
        start = at;
    }
    return spans;
}

/** The whole picture the data holds: a film strip's frames decoded and stacked top to bottom.
    Cached (under the data's address plus one, an address no embedded PNG starts at). */
juce::Image decodeWhole(const char* data, int size)
{
    const auto spans = pngSpans(data, size);
    if (spans.size() <= 1)
        return juce::ImageCache::getFromMemory(data, size);

    const auto key = static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data)) + 1;
    auto strip = juce::ImageCache::getFromHashCode(key);
    if (strip.isValid())
        return strip;

    std::vector<juce::Image> frames;
    int height = 0;
    for (const auto& span : spans)
    {
        frames.push_back(juce::ImageFileFormat::loadFrom(data + span.getStart(),
                                                         static_cast<size_t>(span.getLength())));
        if (!frames.back().isValid())
            return {};
        height += frames.back().getHeight();
    }
    const auto& first = frames.front();
    strip = juce::Image(first.getFormat(), first.getWidth(), height, false);
    int y = 0;
    for (const auto& frame : frames)
    {
        const juce::Image::BitmapData source(frame, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target(strip, 0, y, strip.getWidth(), frame.getHeight(),
                                       juce::Image::BitmapData::writeOnly);
        const int columns = juce::jmin(strip.getWidth(), frame.getWidth());
        for (int row = 0; row < frame.getHeight(); ++row)
            std::memcpy(target.getLinePointer(row), source.getLinePointer(row),
                        static_cast<size_t>(columns * source.pixelStride));
        y += frame.getHeight();
    }
    juce::ImageCache::addImageToCache(strip, key);
    return strip;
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
    auto decoded = decodeWhole(data, size);
    mark(decoded, data, size, 0);
    return decoded;
}

juce::Image image(const char* data, int size, int density)
{
    if (density <= 1)
        return image(data, size);
    int denseSize = 0;
    const auto* dense = twinData(data, denseSize);
    return dense != nullptr ? decodeWhole(dense, denseSize) : juce::Image();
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
    // bytes 16 and 20), so that nothing is decoded before it is drawn; a film strip's frames
    // have one size.
    const auto* bytes = reinterpret_cast<const juce::uint8*>(data);
    if (data != nullptr && size >= 24)
    {
        frameCount = juce::jmax(1, static_cast<int>(pngSpans(data, size).size()));
        width = static_cast<int>(juce::ByteOrder::bigEndianInt(bytes + 16));
        height = static_cast<int>(juce::ByteOrder::bigEndianInt(bytes + 20)) * frameCount;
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
        // A part of a two-state picture is no film strip; a whole embedded picture may be.
        if (static_cast<int>((*properties)[sourcePart]) == 0)
            frameCount = juce::jmax(1, static_cast<int>(pngSpans(data, size).size()));
    }
}

const char* Picture::dataAt(int density, int& dataSize)
{
    if (density <= 1)
    {
        dataSize = size;
        return data;
    }
    if (denseData == nullptr && data != nullptr)
        denseData = twinData(data, denseSize);
    dataSize = denseSize;
    return denseData;
}

const juce::Image& Picture::frameAt(int density, int frame)
{
    if (density != heldFramesDensity)
    {
        // Let the other density's frames go, as at() does.
        heldFrames.assign(static_cast<size_t>(frameCount), juce::Image());
        heldFramesDensity = density;
    }
    auto& slot = heldFrames[static_cast<size_t>(frame)];
    if (!slot.isValid())
    {
        int dataSize = 0;
        const auto* frames = dataAt(density, dataSize);
        const auto spans = pngSpans(frames, dataSize);
        if (static_cast<size_t>(frame) < spans.size())
        {
            const auto span = spans[static_cast<size_t>(frame)];
            slot = juce::ImageCache::getFromMemory(frames + span.getStart(), span.getLength());
        }
    }
    return slot;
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
    if (frameCount > 1 && data != nullptr && width > 0)
    {
        const int frameHeight = height / frameCount;
        const int frame = source.getY() / frameHeight;
        if (source.getY() >= 0 && frame < frameCount &&
            source.getBottom() <= (frame + 1) * frameHeight)
        {
            int density = densityFor(g);
            const auto* picture = &frameAt(density, frame);
            if (!picture->isValid() && density != 1)
                picture = &frameAt(density = 1, frame);
            if (!picture->isValid())
                return;
            const int d = picture->getWidth() / width;
            const int top = source.getY() - frame * frameHeight;
            g.drawImage(*picture, target.getX(), target.getY(), target.getWidth(),
                        target.getHeight(), source.getX() * d, top * d, source.getWidth() * d,
                        source.getHeight() * d, false);
            return;
        }
    }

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
