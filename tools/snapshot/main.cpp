// pellinax-snapshot: draws the plug-in's window into a PNG file without a display, with a few
// knobs turned and the meter lit so that the picture shows a window in use.
//
//   pellinax-snapshot <file.png>

#include "editor/PluginEditor.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: pellinax-snapshot <file.png>\n";
        return 2;
    }

    juce::JUCEApplicationBase::createInstance = nullptr;
    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        AudioPluginAudioProcessor processor;
        const std::pair<const char*, float> settings[] = {
            {"Attack 1", 0.1f},    {"Decay 1", 0.45f},  {"Sustain 1", 0.6f}, {"Release 1", 0.3f},
            {"Filter 1", 0.7f},    {"Pitch 1", -3.0f},  {"Gain 1", -2.0f},   {"Decay 2", 0.3f},
            {"Sustain 2", 0.2f},   {"Filter 2", 0.35f}, {"Pitch 2", 4.0f},   {"Gain 3", -6.0f},
            {"Decay 3", 0.8f},     {"Filter 4", 0.8f},  {"Compress", 2.0f},  {"Reverb", 2.0f},
            {"Master Gain", 6.0f}, {"Reverse 2", 1.0f}};
        for (const auto& [id, value] : settings)
        {
            auto* parameter = processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        }
        processor.levelLeft = 0.6f;
        processor.levelRight = 0.45f;

        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

        const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
        file.deleteFile();
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(picture, stream))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            result = 1;
        }
    }
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
