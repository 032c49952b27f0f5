#pragma once

#include "sample_library/gui/DirectoryFileView.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** Sample browsers over a real sample root in a temporary folder, scanning on a real
    background thread, driven through their own components without a display. */
struct BrowserFixture : testing::Test
{
    ScopedFolder root;
    juce::TimeSliceThread thread{"scan"};

    /** What a file list's onSelect was called with. */
    struct Selection
    {
        int audition;
        juce::File file;
        bool operator==(const Selection& other) const
        {
            return audition == other.audition && file == other.file;
        }
    };

    void SetUp() override { thread.startThread(); }
    void TearDown() override { thread.stopThread(2000); }

    /** A browser laid out at the window's size, its file list's onSelect recorded. */
    std::unique_ptr<DirectoryFileView> makeBrowser(std::vector<Selection>* selections = nullptr)
    {
        auto browser = std::make_unique<DirectoryFileView>(thread, root.get());
        browser->setStarterKit({}); // the machine's installed kit stays out of these tests
        browser->setBounds(0, 0, 238, 150);
        if (selections != nullptr)
        {
            auto* list = &browser->fileList;
            browser->fileList.onSelect = [selections, list](int audition) {
                selections->push_back({audition, list->getSelectedFile()});
            };
        }
        return browser;
    }

    /** Writes a short sample file under the root (path relative to it). */
    juce::File sample(const juce::String& path)
    {
        const auto file = root / path;
        writeMonoFile(file, decayingTone(2000, 0.01), 44100.0);
        return file;
    }

    /** Lets the browser's scans end and their change messages arrive. */
    static bool settle(DirectoryFileView& browser)
    {
        const bool done = EditorTest::pumpUntil(
            [&] { return !browser.folderList.isScanning() && !browser.fileList.isScanning(); });
        EditorTest::pump(40);
        return done;
    }

    /** The texts of a list's rows. */
    static juce::StringArray rows(const DirectoryView& list)
    {
        juce::StringArray texts;
        for (int row = 0; row < list.getNumEntries(); ++row)
            texts.add(list.rowText(row));
        return texts;
    }

    /** Clicks the folder of that name in the browser's folder list and waits for its files. */
    static void openFolder(DirectoryFileView& browser, const juce::String& name)
    {
        const int row = browser.folderList.findRow(name);
        ASSERT_GE(row, 0) << name;
        EditorTest::clickRow(browser.folderList.listBox, row);
        settle(browser);
    }
};

inline std::ostream& operator<<(std::ostream& out, const BrowserFixture::Selection& selection)
{
    return out << "(" << selection.audition << ", "
               << selection.file.getFullPathName().toStdString() << ")";
}
