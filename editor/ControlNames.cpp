// The names a screen reader says for the window's controls and the tooltips shown on hover.
// Names say what a control is and which layer it belongs to ("Layer 2 Decay"); the value is
// said with them (a knob's parameter text, a switch's state).

#include "PluginEditor.h"

#include "../processor/SpinAmounts.h"

namespace
{
// Sets the spoken title on any component. The tooltip is applied only when the control can hold
// one and is dropped otherwise.
void name(juce::Component& control, const juce::String& title, const juce::String& tooltip)
{
    control.setTitle(title);
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(&control))
        client->setTooltip(tooltip);
}

juce::String slotName(int slot)
{
    // Slots 1 to 3 are layers and any higher slot is the combined stage. Slot 2 gives titles such
    // as "Layer 2 Decay", while slot 4 gives "Hit Decay".
    return slot <= 3 ? "Layer " + juce::String(slot) : juce::String("Hit");
}

/** The knobs of a slot's block, in ADSRSliders::Knob order. */
const std::array<std::pair<const char*, const char*>, ADSRSliders::knobCount> knobNames{{
    {"Attack", "Attack: how fast the sound rises"},
    {"Decay", "Decay: how fast it falls to the sustain level"},
    {"Sustain", "Sustain: the level it holds"},
    {"Release", "Release: how long it rings out"},
    {"Filter", "Filter: how bright it sounds"},
    {"Pitch", "Pitch, in semitones"},
    {"Gain", "Gain"},
}};
} // namespace

void AudioPluginAudioProcessorEditor::nameControls()
{
    // Slots 1 to 4 match the four knob blocks. Each iteration names one block's knobs and the
    // button row of the panel for the same slot.
    for (int slot = 1; slot <= 4; ++slot)
    {
        const auto prefix = slotName(slot) + " ";
        auto& block = adsrSliders[static_cast<std::size_t>(slot - 1)];
        for (int k = 0; k < ADSRSliders::knobCount; ++k)
        {
            // knobNames is indexed by Knob value, so its seven entries must follow the order of
            // ADSRSliders::Knob.
            const auto& [family, tip] = knobNames[static_cast<std::size_t>(k)];
            name(block.getKnob(static_cast<ADSRSliders::Knob>(k)), prefix + family, tip);
        }

        // Slot 4 uses the combined stage's panel, whose row carries the same five buttons named
        // here; its pitch tracking switch is named separately below.
        Screen& row = slot <= 3 ? screens[static_cast<std::size_t>(slot - 1)] : fourthScreen;
        const auto what = slot <= 3 ? juce::String("this layer") : juce::String("the hit");
        name(row.playButton, prefix + "Play", "Play " + what);
        name(row.phaseInvertButton, prefix + "Phase invert", "Invert the polarity of " + what);
        name(row.reverseButton, prefix + "Reverse", "Play " + what + " backwards");
        name(row.exportButton, prefix + "Export", "Export " + what + " as a WAV file");
        name(row.activeButton, prefix + "On",
             slot <= 3 ? "Switch this layer on or off" : "Switch the hit's shaping on or off");
    }
    // Only the three layer screens have the similar button, so it is named outside the four-slot
    // loop.
    for (int layer = 1; layer <= 3; ++layer)
        name(screens[static_cast<std::size_t>(layer - 1)].similarButton,
             slotName(layer) + " More like this",
             "More like this: list the 20 samples of your library that sound most like this "
             "layer's");
    // The matched audition switch and the pitch tracking switch each exist once, so they are named
    // outside the loops.
    name(matchedAuditionSwitch.button, "Matched audition",
         "Matched audition: samples clicked in a browser are heard at one loudness, so level "
         "does not sway the choice (the hit keeps each layer's own level)");
    name(fourthScreen.pitchTrackingButton, "Hit Pitch tracking",
         "Pitch tracking: notes play the hit at their pitch");

    // Each layer's folder controls and browser share index layer - 1; for layer 2 that is
    // folders[1] and directoryFileViews[1].
    for (int layer = 1; layer <= 3; ++layer)
    {
        const auto i = static_cast<std::size_t>(layer - 1);
        const auto prefix = slotName(layer) + " ";
        name(folders[i].holdButton, prefix + "Hold", "Hold: a spin keeps this layer's sample");
        name(folders[i].nudgeButton, prefix + "Nudge", "Nudge: the next sample of the folder");
        name(directoryFileViews[i].folderList.listBox, prefix + "Folders", "Sample folders");
        name(directoryFileViews[i].fileList.listBox, prefix + "Samples",
             "Samples: click to load and hear one");
        name(directoryFileViews[i].libraryButton, prefix + "Library folders",
             "Add or remove a library folder");
        name(directoryFileViews[i].searchField, prefix + "Search",
             "Search the whole library by name, and by sound with \"type:kick\" (snare, clap, "
             "hat, cymbal, tom, percussion, other)");
        name(directoryFileViews[i].typeButton, prefix + "Sample type",
             "Type: list every kick, snare, hat... of your library (a spin then draws from it), "
             "or search within one type");
        name(directoryFileViews[i].orderButton, prefix + "Order",
             "Order of a folder's samples: by name, length, brightness or loudness");
        name(directoryFileViews[i].subfoldersButton, prefix + "Spin subfolders",
             "Spin from subfolders too: a spin draws from the shown folder and every folder "
             "below it");
        name(directoryFileViews[i].libraryViewButton, prefix + "Library view",
             "Open the library view: full names, folders, lengths and formats");
    }
    for (std::size_t i = 0; i < lockButtons.size(); ++i)
    {
        // Lock button i sits on layer i + 2 and follows the folder of layer i + 1. For example, i
        // = 0 gives "Layer 2 Lock" with a tooltip naming layer 1's folder.
        const auto layer = juce::String(static_cast<int>(i) + 2);
        name(lockButtons[i].button, "Layer " + layer + " Lock",
             "Lock: layer " + layer + " browses layer " + juce::String(static_cast<int>(i) + 1) +
                 "'s folder");
    }

    // The cut-length knobs and lock are public members of the panel, so they are named here
    // directly.
    name(compressReverbSliders.compressKnob, "Trans length", "Length of layer 1's part of the hit");
    name(compressReverbSliders.reverbKnob, "Mid length", "Length of layer 2's part of the hit");
    name(compressReverbSliders.lockButton.button, "Lock lengths",
         "Lock: both lengths move together");
    name(masterSlider.knob, "Master gain", "Master gain");
    name(spinButton.button, "Spin", "Spin: new samples for every layer not held");
    // The mode button gets only a tooltip here; its title is not set.
    modeButton.setTooltip("Mode: layers together, or one after another (cut)");

    name(header.saveButton, "Save preset", "Save the hit as a preset");
    name(header.deleteButton, "Delete preset", "Delete the chosen preset");
    name(header.previousButton, "Previous preset", "Previous preset");
    name(header.nextButton, "Next preset", "Next preset");
    name(header.presetList, "Preset", "Choose a preset");

    // Every family and slot of the spin amounts is visited, but a knob that already has a tooltip
    // keeps it. Only knobs without one get this general text.
    for (int family = 0; family < SpinAmounts::numFamilies; ++family)
        for (int slot = 1; slot <= SpinAmounts::numSlots; ++slot)
            if (auto& knob = spinAmountsPanel.knob(family, slot); knob.getTooltip().isEmpty())
                knob.setTooltip("How far a spin may move this");
}
