#pragma once

#include "processor/SpinAmounts.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** What the command line asks pellinax-render to do. */
struct RenderOptions
{
    std::array<juce::File, 3> layerFiles; // none for a layer left empty
    juce::String preset;                  // a preset name or a preset file
    juce::StringPairArray settings;       // parameter ID -> value, in their own ranges
    juce::StringArray settingOrder;       // the IDs in the order given
    int note = 60;
    bool noteGiven = false;
    juce::File midiFile; // a standard MIDI file to play instead of one note
    double sampleRate = 44100.0;
    int blockSize = 512;
    int bits = 24;
    juce::File output;                 // the WAV file, or the folder of a spin
    juce::File sampleRoot;             // none for the product's own sample root
    juce::Array<juce::File> libraries; // --library: library folders for this run

    int spinCount = 0;                   // 0 renders one hit
    std::array<juce::String, 3> folders; // folder names for a spin
    std::array<bool, 3> held{};          // layers a spin leaves as they are
    std::optional<juce::int64> seed;
    bool overwrite = false; // a spin may replace the hit files of an earlier one
    SpinAmounts vary;       // how far a spin moves each slot's shape (--vary)

    /** The true peak, in dBTP, each file is brought to; none keeps the plug-in's level. A
        spin uses -1 unless told otherwise, a single hit and a MIDI render none. */
    std::optional<double> peakDecibels;
    bool peakGiven = false;

    bool listParameters = false;
    bool help = false;

    /** Reads the arguments (without the program's name); throws RenderError on a mistake. */
    static RenderOptions parse(const juce::StringArray& arguments);

    /** Makes the --library folders this process's library folders, and finds a --layerN
        given as a bare name that is no file here in the sample root and the library folders
        (the top-level folders first, as the plug-in restores names, then at any depth). */
    void useLibraries();

    std::array<juce::String, 3> layerArguments; // --layerN as typed

    static const char* usage();
};
