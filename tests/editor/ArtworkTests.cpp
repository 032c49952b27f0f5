// The embedded pictures and fonts: every resource decodes with the geometry the controls'
// arithmetic relies on.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
// Each entry is an embedded picture's resource name with the width and height it must decode to at
// standard density. The strips' heights divide into their frames: 6450 = 129 × 50, 7869 = 129 ×
// 61, 2580 = 129 × 20, 41151 = 129 × 319, and the LED's 600 = 20 × 30.
struct Resource
{
    const char* name;
    int width, height;
};

// The 27 pictures, each also embedded at a second density; with the two fonts they make the 56
// resources counted in the first test.
const Resource pictures[] = {
    {"background_png", 1000, 820},
    {"black_rotary_slider_png", 54, 6450},
    {"red_rotary_slider_png", 51, 6450},
    {"master_rotary_slider_png", 60, 7869},
    {"handle_png", 52, 41151},
    {"led_png", 130, 600},
    {"spin_button_png", 140, 260},
    {"lock_button_png", 17, 34},
    {"hold_button_png", 118, 156},
    {"nudge_button_png", 118, 156},
    {"play_button_png", 18, 36},
    {"phase_flip_button_png", 32, 36},
    {"reverse_button_png", 32, 36},
    {"folder_button_png", 32, 36},
    {"on_off_screen_button_png", 18, 36},
    {"note_button_png", 32, 36},
    {"multi_button_png", 40, 50},
    {"cut_button_png", 40, 50},
    {"save_button_png", 51, 50},
    {"delete_button_png", 61, 72},
    {"prev_button_png", 25, 50},
    {"next_button_png", 25, 50},
    {"undo_button_png", 30, 50},
    {"redo_button_png", 30, 50},
    {"keep_button_png", 74, 50},
    {"quality_button_png", 36, 36},
    {"vary_rotary_slider_png", 20, 2580},
};

// Looks a picture up by name and decodes it at standard density; an unknown name gives a default
// juce::Image, which is invalid, so a test fails at its isValid check instead of reading a null
// pointer.
juce::Image decode(const char* resourceName)
{
    int size = 0;
    const char* data = PellinaxArt::getNamedResource(resourceName, size);
    return data != nullptr ? EmbeddedArt::image(data, size) : juce::Image();
}

// True when two areas of the same image do not match pixel for pixel; used to check that
// neighbouring frames or the two states of a button look different.
bool differ(const juce::Image& a, juce::Rectangle<int> areaA, juce::Rectangle<int> areaB)
{
    return !samePixels(a, areaA, a, areaB);
}
} // namespace

TEST(Artwork, EveryPictureDecodesAtItsSize)
{
    // 27 pictures × 2 densities + 2 fonts = 56.
    EXPECT_EQ(PellinaxArt::namedResourceListSize, 56) << "27 pictures at two densities, 2 fonts";
    for (const auto& picture : pictures)
    {
        const auto image = decode(picture.name);
        ASSERT_TRUE(image.isValid()) << picture.name;
        EXPECT_EQ(image.getWidth(), picture.width) << picture.name;
        EXPECT_EQ(image.getHeight(), picture.height) << picture.name;

        // The dense twin: twice the pixels each way, found from the standard picture.
        int size = 0;
        const char* data = PellinaxArt::getNamedResource(picture.name, size);
        // The dense image is decoded from the standard picture's own bytes, asking for density 2,
        // so only the standard name is needed to reach it.
        const auto dense = EmbeddedArt::image(data, size, 2);
        ASSERT_TRUE(dense.isValid()) << picture.name;
        EXPECT_EQ(dense.getWidth(), 2 * picture.width) << picture.name;
        EXPECT_EQ(dense.getHeight(), 2 * picture.height) << picture.name;
        // Deriving the twin from the already decoded standard image must give the same result as
        // decoding at density 2 directly.
        EXPECT_EQ(EmbeddedArt::twin(image, 2), dense) << picture.name;
    }
}

TEST(Artwork, TwoStatePicturesShowDifferentHalves)
{
    for (const auto& picture : pictures)
    {
        const juce::String name(picture.name);
        // Strips, the LED strip and the background are not two-state; every other picture holds
        // one state in its upper half and the other in its lower half.
        if (name.contains("slider") || name.startsWith("handle") || name.startsWith("led") ||
            name.startsWith("background"))
            continue;
        const auto image = decode(picture.name);
        // For example, lock_button_png is 34 high, so each state is 17 rows.
        const int half = image.getHeight() / 2;
        EXPECT_TRUE(
            differ(image, {0, 0, image.getWidth(), half}, {0, half, image.getWidth(), half}))
            << picture.name << ": both states look the same";
        // The upper state must draw something, so that an empty half cannot pass the difference
        // check.
        EXPECT_FALSE(transparent(image, {0, 0, image.getWidth(), half})) << picture.name;
    }
}

TEST(Artwork, KnobStripsShowEveryPositionDifferently)
{
    for (const auto* name : {"black_rotary_slider_png", "red_rotary_slider_png",
                             "master_rotary_slider_png", "vary_rotary_slider_png"})
    {
        const auto strip = decode(name);
        // Integer division gives the frame height, e.g. 6450 / 128 = 50. The check below then
        // holds only if the height is a whole number of frames, 6450 = 129 × 50.
        const int frame = strip.getHeight() / 128;
        ASSERT_EQ(strip.getHeight() % frame, 0) << name << ": 129 whole frames";
        // Comparing frame k with frame k + 1 for k = 0 to 127 covers all 129 frames; the last area
        // ends at 129 × frame, the strip's full height.
        for (int k = 0; k < 128; ++k)
            ASSERT_TRUE(differ(strip, {0, k * frame, strip.getWidth(), frame},
                               {0, (k + 1) * frame, strip.getWidth(), frame}))
                << name << ": frames " << k << " and " << k + 1 << " are the same";
    }
}

TEST(Artwork, LedFramesLightOneMoreLedEachInTheirUpperHalfOnly)
{
    const auto strip = decode("led_png");
    // LED frames are 30 rows high; frame 0 is fully transparent.
    EXPECT_TRUE(transparent(strip, {0, 0, 130, 30})) << "frame 0 lights nothing";
    for (int k = 0; k < 20; ++k)
    {
        // The lower 15 rows of each of the 20 frames must stay empty.
        EXPECT_TRUE(transparent(strip, {0, k * 30 + 15, 130, 15}))
            << "frame " << k << " draws below its upper half";
        if (k > 0)
        {
            // Each frame's upper half must differ from the one before it.
            EXPECT_TRUE(differ(strip, {0, k * 30, 130, 15}, {0, (k - 1) * 30, 130, 15})) << k;
        }
    }
}

TEST(Artwork, TheLeverMovesThroughItsShownFrames)
{
    const auto strip = decode("handle_png");
    const int frame = 319;
    // Consecutive frames 0 to 127 are compared, the range the lever run in the control tests
    // reaches.
    for (int k = 0; k < 127; ++k)
        ASSERT_TRUE(differ(strip, {0, k * frame, 51, frame}, {0, (k + 1) * frame, 51, frame}))
            << "frames " << k << " and " << k + 1;
    EXPECT_FALSE(strip.hasAlphaChannel()) << "opaque: drawn over the background it lies on";
}

TEST(Artwork, AFilmStripDrawsEachFrameFromItsOwnPictureAsTheWholeStripHoldsIt)
{
    // Strips are embedded one picture per frame, so that a knob decodes only the frames it
    // shows; what a frame draws is that frame of the whole strip, pixel for pixel.
    for (const auto* name : {"black_rotary_slider_png", "red_rotary_slider_png",
                             "master_rotary_slider_png", "vary_rotary_slider_png", "handle_png"})
    {
        int size = 0;
        const char* data = PellinaxArt::getNamedResource(name, size);
        EmbeddedArt::Picture picture(data, size);
        // Each strip is read as 129 frames, so frameHeight = height / 129, e.g. 41151 / 129 = 319
        // for the lever.
        ASSERT_EQ(picture.getFrameCount(), 129) << name;
        const int width = picture.getWidth();
        const int frameHeight = picture.getHeight() / 129;
        for (const int density : {1, 2})
        {
            const auto strip = EmbeddedArt::image(data, size, density);
            ASSERT_EQ(strip.getHeight(), picture.getHeight() * density) << name;
            for (const int frame : {0, 1, 64, 127, 128})
            {
                // The target is created cleared, so pixels the frame leaves transparent still
                // compare equal to the strip's.
                juce::Image drawn(strip.getFormat(), width * density, frameHeight * density, true);
                {
                    juce::Graphics g(drawn);
                    // The scale lets draw take standard-density rectangles while filling
                    // density-times as many pixels.
                    g.addTransform(juce::AffineTransform::scale(static_cast<float>(density)));
                    picture.draw(g, {0, 0, width, frameHeight},
                                 {0, frame * frameHeight, width, frameHeight});
                }
                // The matching rows of the whole strip start at frame × frameHeight × density,
                // e.g. 64 × 319 × 2 = 40832 for the lever at density 2.
                EXPECT_TRUE(samePixels(drawn, drawn.getBounds(), strip,
                                       drawn.getBounds().withY(frame * frameHeight * density)))
                    << name << ", frame " << frame << " at density " << density;
            }
        }
    }
}

TEST(Artwork, FontsAreEmbeddedAndUsable)
{
    // SharedResourcePointer shares one Typefaces instance among all its holders.
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    ASSERT_NE(typefaces->label, nullptr);
    ASSERT_NE(typefaces->list, nullptr);
    EXPECT_EQ(typefaces->label->getName(), "Bebas Neue");
    EXPECT_EQ(typefaces->list->getName(), "Roboto");

    const auto font = typefaces->labelFont();
    EXPECT_FLOAT_EQ(font.getHeight(), 18.0f);
    // A condensed face: narrower than the list face for the same text.
    const auto wide = juce::Font(typefaces->list).withHeight(18.0f);
    // Both fonts are 18 high and measure the same text, so a smaller width shows the label face is
    // the narrower one.
    EXPECT_LT(font.getStringWidthFloat("TRANS LENGTH"), wide.getStringWidthFloat("TRANS LENGTH"));
}
