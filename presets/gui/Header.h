#pragma once

#include "../PresetManager.h"
#include "PresetBarHost.h"
#include "PresetDialogs.h"

#include "../../resources/EmbeddedArt.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The preset bar along the top of the window: save and delete buttons, the list of presets
    with previous and next, and the mode switch with its caption "MODE".

    Choosing a preset in the list (or stepping to it) loads it with its samples and points the
    layers' browsers at them. Save asks for a name in the save window and saves the preset
    under it, then loads it again; an existing preset is replaced only after a question, and a
    Save with no name typed and no preset chosen asks again for a name. Delete asks before
    deleting the current preset (the one last loaded or saved, which is not always the one the
    list shows). "Default" is never overwritten or deleted. Every window and message box opens
    without a nested message loop: the click returns at once and the flow goes on when the box
    closes. Failures (a name that cannot be a file name, a preset that cannot be written, read
    or deleted) are told in a message box.

    The mode switch is its owner's (the editor binds it to "Cut" and sets its action); the bar
    only shows it in its place. Message thread. */
class Header : public juce::Component
{
public:
    /** style: the dark widget look of the list and of the bar's windows. style and modeSwitch
        must outlive the bar. */
    Header(PresetManager& presetManager, juce::AudioProcessorValueTreeState& parameters,
           PresetBarHost host, juce::LookAndFeel& style, juce::Component& modeSwitch);
    ~Header() override;

    void resized() override;

    /** The places of the bar's children, in its own pixels. The delete button is a pixel
        shorter than the rest, so that its taller picture, centred in it, sits a pixel higher. */
    struct Layout
    {
        static inline const juce::Rectangle<int> save{0, 0, 51, 25};
        static inline const juce::Rectangle<int> remove{55, 0, 51, 24};
        static inline const juce::Rectangle<int> list{118, 0, 258, 25};
        static inline const juce::Rectangle<int> previous{385, 0, 25, 25};
        static inline const juce::Rectangle<int> next{413, 0, 25, 25};
        static inline const juce::Rectangle<int> modeLabel{442, 1, 50, 25};
        static inline const juce::Rectangle<int> modeSwitch{480, 0, 100, 25};
    };

    /** Lists the presets again and shows the named one as chosen, without loading it (the
        sound is that preset already: the keep button has just saved it). */
    void showSavedPreset(const juce::String& name);

    /** The open window or message box of a save or delete, if any. */
    juce::AlertWindow* getOpenDialog() const noexcept { return dialog.getComponent(); }

    juce::ImageButton saveButton;
    juce::ImageButton deleteButton;
    juce::ImageButton previousButton;
    juce::ImageButton nextButton;
    juce::ComboBox presetList;
    juce::Label modeLabel{{}, "MODE"};

private:
    /** Fills the list from the folder, with nothing selected; returns the names listed. */
    juce::StringArray fillList();
    void step(int direction);
    void choosePreset();

    /** Opens the save window; message: why it asks again (empty the first time). */
    void askForName(const juce::String& message = {});
    /** The name the window's answer saves under: refused, asked again, or asked about before
        it replaces a preset. */
    void chooseSaveName(const juce::String& typed, const juce::String& chosen);
    void save(const juce::String& name);
    void askToDelete();
    void remove(const juce::String& name);

    /** Shows a box unless one is open already (or nothing can be shown); onClose runs only
        while the bar still exists. */
    void showBox(const PresetDialogs::Box& box, std::function<void(int)> onClose = {});
    void showWindow(std::unique_ptr<juce::AlertWindow> window, std::function<void(int)> onClose);
    bool canOpenDialog() const;

    PresetManager& presets;
    juce::AudioProcessorValueTreeState& parameters;
    const PresetBarHost host;
    juce::LookAndFeel& style;
    juce::Component& modeSwitch;

    EmbeddedArt::TwoState saveImages, deleteImages, previousImages, nextImages;
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font labelFont;

    juce::Component::SafePointer<juce::AlertWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Header)
};
