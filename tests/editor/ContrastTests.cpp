// Every text of the window reads at a contrast of at least 4.5:1 against what lies behind it,
// measured on what is drawn: in each text's box, the colour most pixels have is the ground,
// and the pixel that stands out from it most is the ink. Drawn at 200 %, so that the strokes
// of small letters cover whole pixels.

#include "EditorTestSupport.h"
#include "processor/WindowSize.h"
#include "tests/sample_library/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

double luminance(juce::Colour c)
{
    const auto channel = [](juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) +
           0.0722 * channel(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/** The contrast of the text in an area of an opaque picture: its commonest colour against the
    colour that differs from it most. */
double textContrast(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt(x, y).withAlpha(1.0f).getARGB()];
    juce::uint32 ground = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            most = count, ground = colour;
    double best = 1.0;
    for (const auto& [colour, count] : counts)
        best = std::max(best, contrast(juce::Colour(colour), juce::Colour(ground)));
    return best;
}

/** Every visible label with text, with its box in window pixels. */
void collectLabels(juce::Component& editor, juce::Component& parent,
                   std::vector<std::pair<juce::Label*, juce::Rectangle<int>>>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*>(child); label && label->getText().isNotEmpty())
            found.emplace_back(label, editor.getLocalArea(label, label->getLocalBounds()));
        collectLabels(editor, *child, found);
    }
}
} // namespace

/** Leaves no window size behind for the tests that follow. */
struct Contrast : testing::Test
{
    void TearDown() override { WindowSize::settingsFile().deleteFile(); }
};

TEST_F(Contrast, EveryLabelAndButtonTextOfTheWindowReadsAt45To1)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
    editor->setVisible(true);
    editor->setSizePercent(200);
    const auto shot = snapshot(*editor);

    std::vector<std::pair<juce::Label*, juce::Rectangle<int>>> labels;
    collectLabels(*editor, *editor, labels);
    ASSERT_GT(labels.size(), 30u);
    for (const auto& [label, area] : labels)
        EXPECT_GE(textContrast(shot, area), 4.5) << label->getText().toStdString();

    // The texts the background carries, in window units: the meter's scale, the row captions,
    // the browsers' headings, the logo's line.
    const std::pair<const char*, juce::Rectangle<int>> printed[] = {
        {"meter scale", {665, 692, 155, 13}},    {"WAVE", {4, 143, 86, 14}},
        {"SAMPLES", {4, 517, 86, 14}},           {"HIT", {4, 721, 86, 14}},
        {"FOLDER", {120, 404, 100, 13}},         {"SAMPLE", {240, 404, 100, 13}},
        {"DRUM HIT DESIGNER", {52, 44, 120, 11}}};
    for (const auto& [what, area] : printed)
        EXPECT_GE(textContrast(shot, area * 2), 4.5) << what;
}

struct ContrastOfBrowser : BrowserFixture
{
};

TEST_F(ContrastOfBrowser, RowsReadAt45To1SelectedOrNotLockedOrNotAndTheHighlightShows)
{
    for (const auto* path : {"Kicks/Kick A.wav", "Kicks/Kick B.wav", "Snares/Snare A.wav"})
        sample(path);
    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");
    clickRow(browser->fileList.listBox, 1);
    pump(50);
    browser->setVisible(true);

    const int rowHeight = browser->fileList.listBox.getRowHeight();
    const auto rowArea = [&](DirectoryView& list, int row)
    { return browser->getLocalArea(&list.listBox, list.listBox.getRowPosition(row, true)) * 2; };
    ASSERT_GT(rowHeight, 0);

    for (const bool locked : {false, true})
    {
        SCOPED_TRACE(locked ? "locked" : "free");
        browser->folderList.setEnabled(!locked);
        const auto shot = browser->createComponentSnapshot(browser->getLocalBounds(), true, 2.0f);
        auto& folders = browser->folderList;
        const int kicks = folders.findRow("Kicks");
        const int snares = folders.findRow("Snares");
        EXPECT_GE(textContrast(shot, rowArea(folders, kicks)), 4.5) << "selected folder";
        EXPECT_GE(textContrast(shot, rowArea(folders, snares)), 4.5) << "folder";
        if (!locked)
        {
            EXPECT_GE(textContrast(shot, rowArea(browser->fileList, 1)), 4.5) << "selected sample";
            EXPECT_GE(textContrast(shot, rowArea(browser->fileList, 0)), 4.5) << "sample";
        }

        // The highlight against a plain row: 3:1, as a control's boundary should (a locked
        // list, which takes no input, is dimmed).
        if (locked)
            continue;
        const auto highlight = shot.getPixelAt(rowArea(folders, kicks).getRight() - 4,
                                               rowArea(folders, kicks).getCentreY());
        const auto plain = shot.getPixelAt(rowArea(folders, snares).getRight() - 4,
                                           rowArea(folders, snares).getCentreY());
        EXPECT_GE(contrast(highlight, plain), 3.0);
    }
}
