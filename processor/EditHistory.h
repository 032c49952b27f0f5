#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <vector>

/** The undo and redo history of one instance: every change of the sound the user makes in the
    window or the processor makes on the user's behalf (a knob drag, a switch, a sample chosen,
    nudged or spun, a preset loaded) is one step, kept in memory only.

    What is recorded. A change the window makes goes through a parameter gesture (the
    attachments begin and end one around every drag and click): all gestures that overlap, and
    the changes the framework's messages posted meanwhile bring, form one step of the
    parameters they touched. A change made of several parts (a spin, a preset) is wrapped in
    an action (ScopedAction): its step holds every parameter and sample that differs between
    its start and its end. Changes from the host (automation, its own undo, a state restore)
    make no gesture here and are not recorded; a restored state starts a new history (clear).

    Undo and redo restore exactly the recorded values of the parameters and samples of a step,
    nothing else: each parameter is set inside a gesture of its own, so the host records it
    as a user's edit, and each sample is loaded again from its file (found by its name in the
    sample root when it has moved), never drawn anew.

    Threads: everything runs on the message thread, except clear, which any thread may call
    (a host may restore a state on its own thread); the history is then emptied on the message
    thread before anything else happens to it. */
class EditHistory : private juce::AudioProcessorListener, private juce::AsyncUpdater
{
public:
    /** How the history reads and restores the layers' samples. */
    struct Samples
    {
        std::function<juce::File(int layer)> loadedFile; // the file a layer holds (or none)
        std::function<juce::String(int layer)> fileName; // the name the processor keeps
        std::function<void(int layer, const juce::File& file, const juce::String& name)> restore;
    };

    /** The steps kept; older ones are forgotten. */
    static constexpr std::size_t capacity = 500;

    EditHistory(juce::AudioProcessor& processor, Samples samples);
    ~EditHistory() override;

    /** Marks the start and end of a change made of several parts; nestable. */
    void beginAction();
    void endAction();

    struct ScopedAction
    {
        explicit ScopedAction(EditHistory& h)
            : history(h)
        {
            history.beginAction();
        }
        ~ScopedAction() { history.endAction(); }
        EditHistory& history;
        JUCE_DECLARE_NON_COPYABLE(ScopedAction)
    };

    bool canUndo();
    bool canRedo();
    int getNumUndoSteps();
    int getNumRedoSteps();

    /** Steps back (or forward again); false when there is nothing to do. A change still open
        (a knob held down) is closed first and counts as the last step. */
    bool undo();
    bool redo();

    /** Forgets every step. Any thread. */
    void clear();

    /** Ends gestures left open (a window closed while a knob was held). */
    void closeOpenGestures();

    /** True while undo or redo sets values: what changes then is not recorded. */
    bool isRestoring() const noexcept { return restoring; }

    /** Called on the message thread after the steps changed (for the buttons). */
    std::function<void()> onChange;

    /** Called on the message thread after undo or redo restored a layer's sample. */
    std::function<void(int layer, const juce::File& file)> onSampleRestored;

private:
    struct Sample
    {
        juce::File file;
        juce::String name;
        bool operator==(const Sample& other) const
        {
            return file == other.file && name == other.name;
        }
    };

    struct Snapshot
    {
        std::vector<float> values; // every parameter, 0 to 1
        std::array<Sample, 3> samples;
    };

    struct ParameterChange
    {
        int index;
        float before, after;
    };

    struct SampleChange
    {
        int layer;
        Sample before, after;
    };

    struct Step
    {
        std::vector<ParameterChange> parameters;
        std::vector<SampleChange> samples;
        bool isEmpty() const { return parameters.empty() && samples.empty(); }
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void handleAsyncUpdate() override;

    bool recording() const;
    void applyPendingClear();
    Snapshot take() const;
    void open();
    void closeIfDone();
    void commit();
    /** Undoes (forward false) or redoes the latest step of from, moving it to to. */
    bool moveStep(std::deque<Step>& from, std::deque<Step>& to, bool forward);
    void apply(const Step& step, bool forward);
    void changed();

    juce::AudioProcessor& processor;
    const Samples samples;

    std::deque<Step> undoSteps, redoSteps;

    // The change being recorded.
    bool isOpen = false;
    bool closing = false; // the last part ended; committed once posted messages have run
    int actionDepth = 0;
    bool wholeSnapshot = false;    // an action: every difference counts
    std::vector<int> openGestures; // parameter indices with a gesture under way
    std::vector<bool> gestured;    // parameters that had a gesture in this change
    Snapshot before;

    bool restoring = false;
    std::atomic<bool> clearRequested{false};

    JUCE_DECLARE_NON_COPYABLE(EditHistory)
};
