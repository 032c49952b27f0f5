#pragma once

#include "DirectoryFileView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The line by a layer's screen that names the sample the layer plays: "Kick Click", with its
    folder ("Snares / Snare Fat") when the layer's browser shows another folder (a lock, or
    the user browsing elsewhere); "Kick 12.wav is missing" when the layer's remembered file
    (from a project or a preset) is found in no folder; "No sample" for an empty layer. It
    follows the layer, its remembered name and its browser within a quarter of a second.
    Message thread. */
class LayerSampleName : public juce::Component, private juce::Timer
{
public:
    /** What the line says, and whether it tells of a missing file. */
    struct Shown
    {
        juce::String text;
        bool missing = false;
        bool operator==(const Shown& other) const
        {
            return text == other.text && missing == other.missing;
        }
    };

    /** held: the file the layer plays (none when empty); wanted: the file name the layer is
        to play (from a project, a preset or a choice; empty for none); wantedFound: whether a
        file of that name is in a folder of the sample root; shownFolder: the folder the
        layer's browser lists. */
    static Shown describe(const juce::File& held, const juce::String& wanted, bool wantedFound,
                          const juce::File& shownFolder);

    /** browser: the layer's browser (its folder shown); heldFile and wantedName: as in
        describe; sampleRoot: where a wanted name is looked for. */
    LayerSampleName(DirectoryFileView& browser, std::function<juce::File()> heldFile,
                    std::function<juce::String()> wantedName, juce::File sampleRoot);
    ~LayerSampleName() override;

    /** Looks at the layer again and shows what it finds (the timer does this 4 times a
        second). */
    void update();
    const Shown& getShown() const noexcept { return shown; }

    void resized() override;

    static constexpr int updateHz = 4;

private:
    void timerCallback() override;

    DirectoryFileView& browser;
    const std::function<juce::File()> heldFile;
    const std::function<juce::String()> wantedName;
    const juce::File root;

    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Label line;
    Shown shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayerSampleName)
};
