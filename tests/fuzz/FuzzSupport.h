#pragma once

#include "processor/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

/** What the fuzz targets share: a private home folder, JUCE's message thread objects, and
    checks that stop the run (as a crash the fuzzer reports) when a door lets something
    through that must never get through. */
namespace FuzzSupport
{
/** Points HOME and the XDG folders at a fresh temporary folder and starts JUCE's message
    thread objects, then makes the processor. Call once, from LLVMFuzzerInitialize. */
void initialise();

/** The one processor a target feeds for the whole run. */
AudioPluginAudioProcessor& processor();

/** Puts the processor back in the state it had when it was made, so that every input starts
    from the same state and a finding replays alone. */
void resetProcessor();

/** A scratch folder inside the temporary home. */
juce::File scratchFolder();

/** Writes the fuzzer's bytes to a file (replacing it), as a user's file would hold them. */
void writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size);

/** Aborts with the message when the condition is false. */
void require(bool condition, const char* message);

/** Aborts when any sample of the buffer is not a finite number. */
void requireFinite(const juce::AudioBuffer<float>& buffer, const char* what);

/** Checks what the processor now holds: its saved state carries only finite values, and a
    played note renders finite samples. */
void requireSoundProcessor(AudioPluginAudioProcessor& processor);
} // namespace FuzzSupport
