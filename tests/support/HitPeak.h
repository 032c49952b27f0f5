#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

/** The peak of the next blocks of 512 stereo frames a processor renders, with a note-on (note
    60, full velocity) at the start of the first block when asked. */
inline float peakOfNextBlocks(juce::AudioProcessor& processor, int blocks, bool noteOn)
{
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        if (noteOn && block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        processor.processBlock(buffer, midi);
        peak = std::max(peak, buffer.getMagnitude(0, 512));
    }
    return peak;
}
