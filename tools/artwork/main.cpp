// pellinax-artwork: draws every picture the plug-in embeds and writes them as PNG files.
//
//   pellinax-artwork <output folder> <Roboto font folder>
//
// The build runs it and embeds its output; no drawn image is kept in the source tree. Every
// picture the plug-in embeds is drawn twice: "name.png" at the standard density and
// "name_2x.png" with twice the pixels each way, for high-density screens and large windows.
// A film strip (knobs, lever) is written as one PNG per frame, one after another in the same
// file, so that the plug-in decodes only the frames it draws.

#include "Artwork.h"
#include "Canvas.h"

#include "files/ReplacingFile.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace
{
struct Picture
{
    const char* fileName;
    int width, height;
    std::function<juce::Image(const Fonts&)> draw;
    bool embedded = true; // drawn at both densities; the rest only at the standard one
    int frames = 1;       // a film strip's frames, top to bottom, each written as its own PNG
};

template <typename Function>
std::function<juce::Image(const Fonts&)> withoutFonts(Function function)
{
    return [function](const Fonts&) { return function(); };
}

const std::vector<Picture>& pictures()
{
    using namespace Artwork;
    static const std::vector<Picture> all{
        {"background.png", 1000, 820, background},
        {"black_rotary_slider.png", 54, 6450, withoutFonts(blackKnobStrip), true, 129},
        {"red_rotary_slider.png", 51, 6450, withoutFonts(redKnobStrip), true, 129},
        {"master_rotary_slider.png", 60, 7869, withoutFonts(masterKnobStrip), true, 129},
        {"handle.png", 52, 41151, [](const Fonts& fonts) { return leverStrip(background(fonts)); },
         true, 129},
        {"led.png", 130, 600, withoutFonts(ledStrip)},
        {"spin_button.png", 140, 260, spinButton},
        {"lock_button.png", 17, 34, withoutFonts(lockButton)},
        {"hold_button.png", 118, 156, holdButton},
        {"nudge_button.png", 118, 156, nudgeButton},
        {"play_button.png", 18, 36, withoutFonts(playButton)},
        {"phase_flip_button.png", 32, 36, withoutFonts(phaseFlipButton)},
        {"reverse_button.png", 32, 36, withoutFonts(reverseButton)},
        {"folder_button.png", 32, 36, withoutFonts(folderButton)},
        {"on_off_screen_button.png", 18, 36, withoutFonts(onOffButton)},
        {"note_button.png", 32, 36, withoutFonts(noteButton)},
        {"multi_button.png", 40, 50, withoutFonts(multiButton)},
        {"cut_button.png", 40, 50, withoutFonts(cutButton)},
        {"save_button.png", 51, 50, saveButton},
        {"delete_button.png", 61, 72, deleteButton},
        {"prev_button.png", 25, 50, withoutFonts(previousButton)},
        {"next_button.png", 25, 50, withoutFonts(nextButton)},
        {"undo_button.png", 30, 50, withoutFonts(undoButton)},
        {"redo_button.png", 30, 50, withoutFonts(redoButton)},
        {"keep_button.png", 74, 50, keepButton},
        {"quality_button.png", 36, 36, qualityButton},
        {"vary_rotary_slider.png", 20, 2580, withoutFonts(varyKnobStrip), true, 129},
        {"pellinax.png", 256, 256, withoutFonts(appIcon), false},
    };
    return all;
}

/** Writes the image as PNG; a film strip of several frames as one PNG per frame, one after
    another (each PNG ends with its IEND chunk, so a reader finds where the next begins). */
bool writePng(const juce::Image& image, int frames, const juce::File& file)
{
    juce::MemoryOutputStream png;
    const int frameHeight = image.getHeight() / frames;
    for (int k = 0; k < frames; ++k)
    {
        const auto frame =
            frames == 1
                ? image
                : image.getClippedImage({0, k * frameHeight, image.getWidth(), frameHeight});
        if (!juce::PNGImageFormat().writeImageToStream(frame, png))
            return false;
    }
    return ReplacingFile::write(file, png.getMemoryBlock()).isEmpty();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: pellinax-artwork <output folder> <Roboto font folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File fontFolder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    output.createDirectory();

    try
    {
        const auto fonts = Fonts::load(fontFolder);
        for (const int density : {1, 2})
        {
            Canvas::setDensity(density);
            for (const auto& picture : pictures())
            {
                if (density != 1 && !picture.embedded)
                    continue;
                const juce::String name(picture.fileName);
                const auto fileName = density == 1 ? name
                                                   : name.upToLastOccurrenceOf(".", false, false) +
                                                         "_" + juce::String(density) + "x.png";
                const auto image = picture.draw(fonts);
                if (image.getWidth() != picture.width * density ||
                    image.getHeight() != picture.height * density)
                {
                    std::cerr << fileName << ": drawn at " << image.getWidth() << " x "
                              << image.getHeight() << ", expected " << picture.width * density
                              << " x " << picture.height * density << "\n";
                    return 1;
                }
                if (image.getHeight() % picture.frames != 0)
                {
                    std::cerr << fileName << ": " << image.getHeight() << " rows are not "
                              << picture.frames << " whole frames\n";
                    return 1;
                }
                if (!writePng(image, picture.frames, output.getChildFile(fileName)))
                {
                    std::cerr << "cannot write " << fileName << "\n";
                    return 1;
                }
            }
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
