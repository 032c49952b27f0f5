// The exports: the save dialog's file written from the real editor's export buttons, the user's
// files kept safe, and the sounds dragged out of the window into the exports folder.

#include "WaveformTestSupport.h"

#include "files/DragOutRenders.h"
#include "measures/TruePeakMeter.h"
#include "waveforms/ExportLevel.h"
#include "waveforms/WavExport.h"

#include <utime.h>

using namespace WaveformTest;

namespace
{
/** Answers the save dialog with the given file (no file: the user cancelled), and the format
    menu with the format offered, or the given one. */
void answerDialogWith(SoundExporter& exporter, const juce::File& file,
                      std::optional<WavExport::Format> format = std::nullopt)
{
    exporter.askForFile = [file](std::function<void(const juce::File&)> answer) { answer(file); };
    exporter.askForFormat = [format](WavExport::Format offered,
                                     std::function<void(std::optional<WavExport::Format>)> answer)
    { answer(format ? *format : offered); };
}

/** The true peak of a whole sound, in dBTP. */
double truePeakDecibels(const juce::AudioBuffer<float>& audio)
{
    const double peak = TruePeakMeter::of({audio.getReadPointer(0), audio.getReadPointer(1)},
                                          audio.getNumSamples());
    return 20.0 * std::log10(peak);
}

/** A kick drum: a sine falling from 160 to 45 Hz under a fast decay, at 44.1 kHz. */
std::vector<float> kick(double startHz, double decaySeconds, float peak = 0.95f)
{
    std::vector<float> data(30000);
    double phase = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        const double hz = 45.0 + (startHz - 45.0) * std::exp(-t / 0.04);
        phase += 2.0 * 3.141592653589793 * hz / 44100.0;
        data[i] = peak * static_cast<float>(std::exp(-t / decaySeconds) * std::sin(phase));
    }
    return data;
}

/** A stereo sound of the given frames and rate. */
RenderedSound someSound(int frames, double rate = 44100.0)
{
    RenderedSound sound{juce::AudioBuffer<float>(2, frames), rate};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            sound.audio.setSample(c, i, 0.5f * std::sin(0.01f * static_cast<float>(i * (c + 1))));
    return sound;
}

/** An export context of its own, collecting what would be told to the user. */
struct ExporterFixture : SampledProcessor
{
    juce::StringArray errors, notices;
    ExportContext context{renderTarget(),
                          [] { return juce::String("Deep Kick"); },
                          folder / "Exports",
                          [this](const juce::String& message) { errors.add(message); },
                          [](int) { return juce::String(); },
                          [this](const juce::String& message) { notices.add(message); },
                          folder / "Export settings.xml"};
};
} // namespace

TEST(WavExport, WritesStereoInEachFormatAtTheRenderedRate)
{
    struct Case
    {
        std::optional<WavExport::Format> format;
        unsigned int bits;
        bool floatingPoint;
        float step;
    };
    const Case cases[] = {{std::nullopt, 24, false, 1.0f / 8388608.0f},
                          {WavExport::Format::int16, 16, false, sixteenBitStep},
                          {WavExport::Format::int24, 24, false, 1.0f / 8388608.0f},
                          {WavExport::Format::float32, 32, true, 0.0f}};
    ScopedFolder folder;
    for (const auto& test : cases)
        for (const double rate : {44100.0, 48000.0})
        {
            const auto sound = someSound(1000, rate);
            const auto file = folder / ("sound " + juce::String(test.bits) + ".wav");
            ASSERT_EQ(test.format ? WavExport::write(sound, file, *test.format)
                                  : WavExport::write(sound, file),
                      "");

            const auto written = readWav(file);
            SCOPED_TRACE(juce::String(test.bits) + " bits at " + juce::String(rate));
            EXPECT_EQ(written.sampleRate, rate);
            EXPECT_EQ(written.bits, test.bits);
            EXPECT_EQ(written.floatingPoint, test.floatingPoint);
            EXPECT_EQ(written.channels, 2);
            EXPECT_EQ(written.metadata[juce::WavAudioFormat::riffInfoSoftware], "Pellinax");
            ASSERT_EQ(written.audio.getNumSamples(), 1000);
            EXPECT_LE(largestDifference(sound.audio, written.audio), test.step);
        }
    EXPECT_EQ(folder.listing(),
              juce::StringArray({"sound 16.wav", "sound 24.wav", "sound 32.wav"}));
}

TEST(WavExport, ReplacesAnExistingFileOnlyWithACompleteOne)
{
    ScopedFolder folder;
    const auto file = folder / "hit.wav";
    file.replaceWithText("the user's own file");

    ASSERT_EQ(WavExport::write(someSound(500), file), "");
    EXPECT_EQ(readWav(file).audio.getNumSamples(), 500);

    // The file system refuses the temporary file beside the target (here its path is too
    // long, while the target's is not): the existing file stays as it was.
    auto deep = folder.get();
    const juce::String component = juce::String::repeatedString("d", 200);
    while (deep.getFullPathName().length() + 1 + 200 < 4070)
        deep = deep.getChildFile(component);
    deep = deep.getChildFile(
        juce::String::repeatedString("e", 4085 - deep.getFullPathName().length() - 1));
    ASSERT_TRUE(deep.createDirectory().wasOk());
    const auto target = deep.getChildFile("a.wav"); // a path of 4091 bytes; the limit is 4095
    {
        juce::FileOutputStream out(target);
        ASSERT_TRUE(out.openedOk());
        out.writeText("the user's own file", false, false, nullptr);
    }

    EXPECT_NE(WavExport::write(someSound(500), target), "");
    EXPECT_EQ(target.loadFileAsString(), "the user's own file");
    EXPECT_EQ(deep.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no)
                  .size(),
              1);
}

TEST(WavExport, RefusesTargetsItCannotWriteAndCreatesNothing)
{
    ScopedFolder folder;
    (folder / "a folder.wav").createDirectory();
    const juce::File targets[] = {juce::File(), folder / "a folder.wav",
                                  (folder / "missing").getChildFile("hit.wav")};
    for (const auto& target : targets)
        EXPECT_NE(WavExport::write(someSound(100), target), "") << target.getFullPathName();
    EXPECT_EQ(folder.listing(), juce::StringArray({"a folder.wav"}));
}

TEST(Export, TheExportButtonsWriteTheHitAndEachLayerAtTheHostsRate)
{
    EditorWithSamples e;
    e.processor.prepareToPlay(48000.0, 512);
    e.load(0, steadyTone(9000, 0.02));
    e.load(1, decayingTone(30000, 0.004));
    e.load(2, steadyTone(4000, 0.03));
    e.set("Cut", 1);
    e.openEditor();

    // What each export must hold, as a twin of the processor plays it.
    SampledProcessor twin;
    twin.processor.prepareToPlay(48000.0, 512);
    twin.load(0, steadyTone(9000, 0.02));
    twin.load(1, decayingTone(30000, 0.004));
    twin.load(2, steadyTone(4000, 0.03));
    twin.set("Cut", 1);

    const auto hitFile = e.folder / "hit.wav";
    answerDialogWith(e.hitView->exporter, hitFile);
    EditorTest::click(e.fourthScreen->exportButton);
    const auto hit = readWav(hitFile);
    const auto heardHit = twin.hostRender();
    EXPECT_EQ(hit.sampleRate, 48000.0);
    EXPECT_EQ(hit.audio.getNumSamples(),
              OfflineRender::soundLength(heardHit, heardHit.getNumSamples()));
    EXPECT_LE(largestDifference(hit.audio, heardHit), sixteenBitStep);

    // Layer 2 alone, while layers 1 and 3 are loaded, as a twin that played nothing before
    // hears it (an export renders on an engine of its own, with no earlier hit's filter
    // state).
    const auto layerFile = e.folder / "layer 2.wav";
    answerDialogWith(e.views[1]->exporter, layerFile);
    EditorTest::click(e.screens[1]->exportButton);
    const auto layer = readWav(layerFile);
    SampledProcessor layerTwin;
    layerTwin.processor.prepareToPlay(48000.0, 512);
    layerTwin.load(0, steadyTone(9000, 0.02));
    layerTwin.load(1, decayingTone(30000, 0.004));
    layerTwin.load(2, steadyTone(4000, 0.03));
    layerTwin.set("Cut", 1);
    const auto heardLayer = layerTwin.hostRender(1);
    EXPECT_EQ(layer.sampleRate, 48000.0);
    EXPECT_EQ(layer.audio.getNumSamples(),
              OfflineRender::soundLength(heardLayer, heardLayer.getNumSamples()));
    EXPECT_LE(largestDifference(layer.audio, heardLayer), sixteenBitStep);
    EXPECT_GT(layer.audio.getMagnitude(0, 0, layer.audio.getNumSamples()), 0.01f);
}

TEST(Export, AUsersFileIsReplacedOnlyWhenTheExportSucceeds)
{
    ExporterFixture f;
    f.load(0, steadyTone(9000, 0.02));
    SoundExporter hit(f.context, std::nullopt);
    const auto file = f.folder / "my hit.wav";
    file.replaceWithText("the user's own file");

    // Cancelled: nothing happens, nothing is said.
    answerDialogWith(hit, {});
    hit.exportWithDialog();
    EXPECT_EQ(file.loadFileAsString(), "the user's own file");
    EXPECT_TRUE(f.errors.isEmpty());

    // Nothing to export (the whole engine is switched off): the file stays, the user is told.
    f.set("Active 4", 0);
    answerDialogWith(hit, file);
    hit.exportWithDialog();
    EXPECT_EQ(file.loadFileAsString(), "the user's own file");
    EXPECT_EQ(f.errors.size(), 1);

    // Confirmed and rendered: the file is replaced.
    f.set("Active 4", 1);
    hit.exportWithDialog();
    EXPECT_EQ(readWav(file).audio.getNumSamples(), 9000);
    EXPECT_EQ(f.errors.size(), 1);
    EXPECT_EQ(f.folder.listing(), juce::StringArray({"layer 1 1.wav", "my hit.wav"}));
}

TEST(Export, ASilentLayerIsNotWrittenAndTheUserIsTold)
{
    ExporterFixture f;
    f.load(0, steadyTone(9000, 0.02));
    SoundExporter empty(f.context, 2); // layer 3 holds no sample
    EXPECT_FALSE(empty.exportTo(f.folder / "layer 3.wav"));
    EXPECT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors[0].contains("Layer 3"));
    EXPECT_FALSE((f.folder / "layer 3.wav").exists());
}

TEST(Export, DraggedSoundsGoToTheExportsFolderNamedAfterThePresetAndACounter)
{
    EditorWithSamples e;
    e.load(0, steadyTone(9000, 0.02));
    e.load(1, steadyTone(5000, 0.01));
    e.processor.presetManager.setCurrentPreset("Deep: Kick");
    e.openEditor();

    std::vector<juce::StringArray> dragged;
    const auto capture = [&dragged](const juce::StringArray& files, juce::Component&)
    {
        dragged.push_back(files);
        return true;
    };
    e.hitView->dragOut.startDrag = capture;
    e.views[1]->dragOut.startDrag = capture;

    EditorTest::drag(*e.hitView, {40.0f, 0.0f});
    EditorTest::drag(*e.hitView, {0.0f, 30.0f});
    EditorTest::drag(*e.views[1], {-50.0f, 10.0f});
    EditorTest::drag(*e.views[2], {-50.0f, 10.0f}); // layer 3 is empty: nothing to drag
    EditorTest::drag(*e.hitView, {2.0f, 1.0f});     // a press that hardly moves is no drag

    const auto exports = e.processor.presetManager.getPresetDirectory().getChildFile("Exports");
    const auto name = juce::File::createLegalFileName("Deep: Kick");
    ASSERT_EQ(dragged.size(), 3u);
    EXPECT_EQ(dragged[0],
              juce::StringArray(exports.getChildFile(name + " 1.wav").getFullPathName()));
    EXPECT_EQ(dragged[1],
              juce::StringArray(exports.getChildFile(name + " 2.wav").getFullPathName()));
    EXPECT_EQ(dragged[2],
              juce::StringArray(exports.getChildFile(name + " layer 2 1.wav").getFullPathName()));

    const auto hit = readWav(exports.getChildFile(name + " 1.wav"));
    EXPECT_EQ(hit.audio.getNumSamples(), 9000);
    EXPECT_EQ(readWav(exports.getChildFile(name + " layer 2 1.wav")).audio.getNumSamples(),
              5000 - 1); // an audition reads every frame that has a following one
    exports.deleteRecursively();
}

TEST(Export, WithoutADisplayTheSystemsDragStartsNothingAndTheFileStays)
{
    EditorWithSamples e;
    e.load(0, steadyTone(9000, 0.02));
    e.openEditor();
    EditorTest::drag(*e.hitView, {40.0f, 0.0f}); // the system's own drag: no window, no drag
    const auto exports = e.processor.presetManager.getPresetDirectory().getChildFile("Exports");
    EXPECT_TRUE(exports.getChildFile("Pellinax 1.wav").existsAsFile());
    exports.deleteRecursively();
}

TEST(Export, NothingToExportIsSaidBeforeAFileIsAskedFor)
{
    ExporterFixture f;
    f.load(0, steadyTone(9000, 0.02));
    SoundExporter hit(f.context, std::nullopt);
    SoundExporter emptyLayer(f.context, 1); // layer 2 holds no sample
    int asked = 0;
    for (auto* exporter : {&hit, &emptyLayer})
    {
        exporter->askForFormat = [](WavExport::Format current, auto answer) { answer(current); };
        exporter->askForFile = [&asked](std::function<void(const juce::File&)> answer)
        {
            ++asked;
            answer({});
        };
    }

    // A layer without a sample, and the hit with the engine switched off.
    emptyLayer.exportWithDialog();
    f.set("Active 4", 0);
    hit.exportWithDialog();
    EXPECT_EQ(asked, 0) << "no file is asked for";
    ASSERT_EQ(f.errors.size(), 2);
    EXPECT_TRUE(f.errors[0].contains("Layer 2 is silent: there is nothing to export"))
        << f.errors[0];
    EXPECT_TRUE(f.errors[1].contains("nothing to export")) << f.errors[1];

    // With something to export, the file is asked for.
    f.set("Active 4", 1);
    hit.exportWithDialog();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.errors.size(), 2);
}

TEST(Export, TheSaveDialogIsTitledForItsSoundNamedAfterThePresetAndSamplesInTheLastFolder)
{
    EditorWithSamples e;
    e.load(0, steadyTone(9000, 0.02)); // "layer 1 1.wav"
    e.load(1, steadyTone(5000, 0.01)); // "layer 2 2.wav"
    e.processor.presetManager.setCurrentPreset("Deep Kick");
    e.openEditor();
    const auto exports = e.processor.presetManager.getPresetDirectory().getChildFile("Exports");
    exports.deleteRecursively();

    struct Case
    {
        SoundExporter& exporter;
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {e.hitView->exporter, "Export the hit", "Deep Kick - layer 1 1 + layer 2 2.wav"},
        {e.views[0]->exporter, "Export layer 1", "Deep Kick layer 1 - layer 1 1.wav"},
        {e.views[1]->exporter, "Export layer 2", "Deep Kick layer 2 - layer 2 2.wav"},
        {e.views[2]->exporter, "Export layer 3", "Deep Kick layer 3.wav"}, // empty
    };
    // Before any export since the program started: in the exports folder, made when missing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        const auto request = c.exporter.dialogRequest();
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.initialFile, exports.getChildFile(c.name));
    }
    EXPECT_TRUE(exports.isDirectory());

    // A switched-off layer leaves the hit's name; without a preset the product names it.
    e.set("Active 2", 0);
    e.processor.presetManager.setCurrentPreset({});
    EXPECT_EQ(e.hitView->exporter.dialogRequest().initialFile.getFileName(),
              "Pellinax - layer 1 1.wav");
    e.set("Active 2", 1);

    // After an export, every dialog starts in the folder it went to.
    const auto chosen = (e.folder / "Bounces").getChildFile("mine.wav");
    chosen.getParentDirectory().createDirectory();
    answerDialogWith(e.views[0]->exporter, chosen);
    EditorTest::click(e.screens[0]->exportButton);
    ASSERT_TRUE(chosen.existsAsFile());
    for (const auto& c : cases)
        EXPECT_EQ(c.exporter.dialogRequest().initialFile.getParentDirectory(),
                  chosen.getParentDirectory())
            << c.title;
    exports.deleteRecursively();
}

TEST(Export, ThreeKicksAtDefaultSettingsAreExportedWithoutClippingAndTheUserIsTold)
{
    ExporterFixture f;
    f.load(0, kick(160.0, 0.12));
    f.load(1, kick(120.0, 0.2));
    f.load(2, kick(200.0, 0.08));

    // Played at the default settings, the three kicks sum far beyond full scale, and the
    // output meter's clip light goes on.
    const auto heard = f.hostRender();
    const double heardPeak = truePeakDecibels(heard);
    ASSERT_GT(heardPeak, 1.0);
    EXPECT_TRUE(f.processor.outputClipped.load());

    SoundExporter hit(f.context, std::nullopt);
    const auto file = f.folder / "kicks.wav";
    answerDialogWith(hit, file);
    hit.exportWithDialog();

    const auto written = readWav(file);
    ASSERT_EQ(written.bits, 24u) << "24-bit by default";
    EXPECT_LT(written.audio.getMagnitude(0, written.audio.getNumSamples()), 1.0f);
    EXPECT_LE(truePeakDecibels(written.audio), -1.0 + 0.001);
    EXPECT_GE(truePeakDecibels(written.audio), -1.05);

    // The whole sound is lowered alike: the file is the heard hit, quieter.
    const float gain = std::pow(10.0f, static_cast<float>(-1.0 - heardPeak) / 20.0f);
    juce::AudioBuffer<float> expected(2, written.audio.getNumSamples());
    for (int c = 0; c < 2; ++c)
        expected.copyFrom(c, 0, heard, c, 0, expected.getNumSamples());
    expected.applyGain(gain);
    EXPECT_LT(largestDifference(written.audio, expected), 1e-5f);

    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0], "The hit would have clipped (true peak +" + juce::String(heardPeak, 1) +
                                " dBTP): it was exported " + juce::String(heardPeak + 1.0, 1) +
                                " dB quieter, at -1.0 dBTP.");
    EXPECT_TRUE(f.errors.isEmpty());

    // A sound that fits is left exactly as it is.
    auto fits = someSound(2000);
    const auto before = fits.audio;
    EXPECT_FALSE(ExportLevel::keepBelowFullScale(fits.audio).lowered());
    EXPECT_EQ(largestDifference(fits.audio, before), 0.0f);
}

TEST(Export, TheFormatPickedIsRememberedForEveryExportAndEveryInstance)
{
    ExporterFixture f;
    f.load(0, steadyTone(9000, 0.02, 0.5f));
    SoundExporter hit(f.context, std::nullopt);
    SoundExporter layer(f.context, 0);

    std::vector<WavExport::Format> offered;
    const auto pick = [&offered](SoundExporter& exporter, const juce::File& file,
                                 std::optional<WavExport::Format> format)
    {
        answerDialogWith(exporter, file);
        exporter.askForFormat = [&offered, format](WavExport::Format current, auto answer)
        {
            offered.push_back(current);
            answer(format);
        };
        exporter.exportWithDialog();
    };

    pick(hit, f.folder / "a.wav", WavExport::Format::int16);
    pick(layer, f.folder / "b.wav", WavExport::Format::float32);
    pick(hit, f.folder / "c.wav", std::nullopt); // the menu dismissed: nothing is written
    EXPECT_EQ(readWav(f.folder / "a.wav").bits, 16u);
    EXPECT_TRUE(readWav(f.folder / "b.wav").floatingPoint);
    EXPECT_FALSE((f.folder / "c.wav").exists());
    EXPECT_EQ(offered,
              (std::vector<WavExport::Format>{WavExport::Format::int24, WavExport::Format::int16,
                                              WavExport::Format::float32}));

    // Another instance's window offers it too, and a drag out writes it.
    ExportContext otherWindow = f.context;
    SoundExporter other(otherWindow, std::nullopt);
    EXPECT_EQ(other.currentFormat(), WavExport::Format::float32);
    EXPECT_TRUE(readWav(other.exportToNewFile()).floatingPoint);
    EXPECT_TRUE(f.errors.isEmpty());
}

namespace
{
void setAge(const juce::File& file, int days)
{
    const auto when = juce::Time::getCurrentTime() - juce::RelativeTime::days(days);
    ASSERT_TRUE(file.setLastModificationTime(when)) << file.getFullPathName();
}
} // namespace

TEST(ExportsCleanUp, RemovesOnlyDragOutRendersOlderThanAWeek)
{
    ExporterFixture f;
    f.load(0, steadyTone(9000, 0.02, 0.5f));
    SoundExporter hit(f.context, std::nullopt);
    const auto exports = f.context.exportsFolder;

    // Four drags: two of them a week and more ago.
    std::vector<juce::File> dragged;
    for (int n = 0; n < 4; ++n)
        dragged.push_back(hit.exportToNewFile());
    setAge(dragged[0], 30);
    setAge(dragged[1], 8);
    setAge(dragged[2], 6);
    for (const auto& file : dragged)
        EXPECT_TRUE(DragOutRenders::isDragOutRender(file)) << file.getFileName();

    // The user's own files, old too: a sound saved there with the export button under a
    // drag-like name, a WAV of their own, other files, a folder and a link named like renders.
    const auto saved = exports.getChildFile("Deep Kick 9.wav");
    answerDialogWith(hit, saved);
    hit.exportWithDialog();
    writeMonoFile(exports.getChildFile("Snare 2.wav"), steadyTone(1000, 0.01), 44100.0);
    (exports.getChildFile("notes 1.txt")).replaceWithText("mine");
    (exports.getChildFile("Loop 3.wav")).createDirectory();
    const auto elsewhere = f.folder / "kept 1.wav"; // an old render kept outside, linked in
    ASSERT_TRUE(dragged[0].copyFileTo(elsewhere));
    ASSERT_TRUE(elsewhere.createSymbolicLink(exports.getChildFile("Link 4.wav"), true));
    for (const auto& file :
         {saved, exports.getChildFile("Snare 2.wav"), exports.getChildFile("notes 1.txt"),
          exports.getChildFile("Loop 3.wav"), elsewhere})
        setAge(file, 60);
    EXPECT_FALSE(DragOutRenders::isDragOutRender(saved));

    EXPECT_EQ(DragOutRenders::removeOld(exports, juce::Time::getCurrentTime()), 2);
    EXPECT_EQ(f.folder.listing().joinIntoString(", "),
              "Exports, Exports/Deep Kick 3.wav, Exports/Deep Kick 4.wav, "
              "Exports/Deep Kick 9.wav, Exports/Link 4.wav, Exports/Loop 3.wav, "
              "Exports/Snare 2.wav, Exports/notes 1.txt, kept 1.wav, layer 1 1.wav");
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(ExportsCleanUp, RunsWhenThePlugInStarts)
{
    juce::File old, recent;
    {
        ExporterFixture f;
        f.load(0, steadyTone(9000, 0.02, 0.5f));
        f.context.exportsFolder = f.processor.getExportsFolder();
        SoundExporter hit(f.context, std::nullopt);
        old = hit.exportToNewFile();
        recent = hit.exportToNewFile();
        setAge(old, 10);
    }
    ASSERT_TRUE(old.existsAsFile());

    // A new instance clears the old render away off its own threads, leaving the recent one.
    {
        AudioPluginAudioProcessor started;
    } // waits for its clean-up as it goes
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(recent.existsAsFile());
    recent.getParentDirectory().deleteRecursively();
}
