#pragma once

#include "../SpinPicker.h"
#include "DirectoryFileView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The spin: a new random sample for every layer whose hold switch is off, then the whole hit.

    A click starts the lever at once. The draw waits, without blocking the window, until no
    unheld layer's file list is still scanning its folder, so that every file of the folder
    can come; then each unheld layer takes a file drawn by a SpinPicker from its browser's
    spinChoices (the folder's files, and with the browser's subfolders switch on, the files of
    every folder below it) (layers showing one
    folder take different files while it holds enough, and none of the last
    SpinPicker::windowMemory combinations comes back while others are left) and loads it
    without being heard, and only after the loads is the hit played. A layer with an empty
    file list keeps its sample. The hold switches are read when the draw is made. A click
    while a spin is still waiting only swings the lever again: the hit is played once.
    Message thread. */
class SampleSpin : private juce::Timer
{
public:
    struct Layer
    {
        DirectoryFileView& browser;
        const juce::Button& hold;
    };

    SampleSpin(std::array<Layer, 3> layers, std::function<void()> startLever,
               std::function<void()> playHit,
               juce::Random& random = juce::Random::getSystemRandom());
    ~SampleSpin() override;

    /** The spin button's action. */
    void spin();

    /** True while a spin waits for scans to end. */
    bool isWaiting() const noexcept { return waiting; }

    /** Drops a spin that is still waiting: nothing is drawn or played for it. */
    void cancel();

    /** Called around the draw, before the first load and after the last (before the hit
        plays): what happens between them is one change of the sound. */
    std::function<void()> onDrawBegin, onDrawEnd;

private:
    void timerCallback() override;
    bool scansRunning() const;
    void draw();

    std::array<Layer, 3> layers;
    std::function<void()> startLever, playHit;
    SpinPicker picker;
    bool waiting = false;

    JUCE_DECLARE_NON_COPYABLE(SampleSpin)
};
