// pellinax-snapshot: draws the plug-in's window into a PNG file without a display, with a few
// knobs turned, the meter lit and the starter kit in the browsers (in a temporary sample root,
// never the user's) so that the picture shows a window in use.
//
//   pellinax-snapshot <file.png> [size in percent, 75 to 200; default 100]

#include "StarterKit.h"
#include "editor/PluginEditor.h"
#include "files/ReplacingFile.h"
#include "processor/WindowSize.h"
#include "sample_library/SampleRoot.h"
#include "tools/common/MessageLoop.h"

#include <iostream>

namespace
{
/** Runs the message loop until no browser of the window is still reading a folder. */
void letBrowsersSettle(juce::Component& editor)
{
    const auto busy = [&editor]
    {
        for (auto* child : editor.getChildren())
            if (auto* browser = dynamic_cast<DirectoryFileView*>(child))
                if (browser->folderList.isScanning() || browser->fileList.isScanning() ||
                    browser->isRestoring())
                    return true;
        return false;
    };
    for (int i = 0; i < 300 && busy(); ++i)
        MessageLoop::runFor(10);
    MessageLoop::runFor(50);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: pellinax-snapshot <file.png> [size in percent]\n";
        return 2;
    }
    // The window at the size asked for, never the user's default.
    const int percent = argc == 3 ? WindowSize::parse(argv[2]).value_or(0) : 100;
    if (percent == 0)
    {
        std::cerr << "the size is a number of percent, 75 to 200\n";
        return 2;
    }

    juce::JUCEApplicationBase::createInstance = nullptr;
    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getNonexistentChildFile("pellinax-snapshot", "");
        int written = 0;
        StarterKit::writeAll(root, written);

        AudioPluginAudioProcessor processor;
        processor.sampleLayers.setSampleRoot(root);
        processor.prepareToPlay(48000.0, 512);
        const std::pair<const char*, float> settings[] = {
            {"Lock 2", 0.0f},    {"Attack 1", 0.1f},    {"Decay 1", 0.45f},  {"Sustain 1", 0.6f},
            {"Release 1", 0.3f}, {"Filter 1", 0.45f},   {"Pitch 1", -3.0f},  {"Gain 1", -2.0f},
            {"Decay 2", 0.3f},   {"Sustain 2", 0.2f},   {"Filter 2", 0.35f}, {"Pitch 2", 4.0f},
            {"Gain 3", -6.0f},   {"Decay 3", 0.8f},     {"Filter 4", 0.55f}, {"Compress", 2.0f},
            {"Reverb", 2.0f},    {"Master Gain", 6.0f}, {"Reverse 2", 1.0f}};
        for (const auto& [id, value] : settings)
        {
            auto* parameter = processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        }
        // A spin that also moves a few shapes.
        SpinAmounts amounts;
        amounts.set(SpinAmounts::pitch, 1, 3.0f);
        amounts.set(SpinAmounts::decayRelease, 1, 0.25f);
        amounts.set(SpinAmounts::filter, 2, 0.4f);
        amounts.set(SpinAmounts::gain, 3, 6.0f);
        amounts.set(SpinAmounts::decayRelease, 4, 0.5f);
        processor.setSpinAmounts(amounts);
        processor.windowSize = percent;
        processor.levelLeft = 0.6f;
        processor.levelRight = 0.45f;

        // Layers 1 and 2 from the kicks (lock 1 on), layer 3 from the snares (lock 2 off).
        const std::pair<const char*, int> layerFiles[] = {
            {"Kicks", 1}, {"Kicks", 3}, {"Snares", 0}};
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto& [folder, index] = layerFiles[layer];
            const auto files = SampleRoot::samplesIn(root.getChildFile(folder));
            if (index < files.size())
                processor.chooseSample(layer, files[index], false);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        letBrowsersSettle(*editor);
        const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

        const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
        juce::MemoryOutputStream png;
        const auto error = juce::PNGImageFormat().writeImageToStream(picture, png)
                               ? ReplacingFile::write(file, png.getMemoryBlock())
                               : juce::String("cannot encode the picture");
        if (error.isNotEmpty())
        {
            std::cerr << error << "\n";
            result = 1;
        }
        editor.reset();
        root.deleteRecursively();
    }
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
