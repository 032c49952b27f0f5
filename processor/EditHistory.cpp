/*
 * Records the user's changes as undo steps. A gesture or action opens a change by snapshotting
 * every parameter value and the three layers' samples. Once all overlapping gestures and actions
 * have ended, a posted async update commits a step that holds only the values that differ. Undo
 * and redo move a step between the two deques and replay its before or after values, with
 * recording switched off through the restoring flag. A clear from any thread only sets a flag,
 * which the methods that open a change, count steps, undo or redo apply first.
 */
#include "EditHistory.h"

#include <algorithm>

namespace
{
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

EditHistory::EditHistory(juce::AudioProcessor& audioProcessor, Samples layerSamples)
    : processor(audioProcessor)
    , samples(std::move(layerSamples))
{
    processor.addListener(this);
}

EditHistory::~EditHistory()
{
    processor.removeListener(this);
    cancelPendingUpdate();
}

bool EditHistory::recording() const
{
    // Recording stops while undo or redo replays a step, and on any thread but the message thread.
    return !restoring && onMessageThread();
}

// --- Recording ----------------------------------------------------------------------------

void EditHistory::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    if (!recording())
        return;
    // A pending clear is applied before opening, so the snapshot taken in open starts a change in
    // the emptied history.
    applyPendingClear();
    open();
    openGestures.push_back(index);
    if (index >= 0 && static_cast<std::size_t>(index) < gestured.size())
        gestured[static_cast<std::size_t>(index)] = true;
}

void EditHistory::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    if (!recording())
        return;
    const auto found = std::find(openGestures.begin(), openGestures.end(), index);
    if (found == openGestures.end())
        return; // begun before the history was told to forget it
    openGestures.erase(found);
    closeIfDone();
}

void EditHistory::beginAction()
{
    if (!recording())
        return;
    applyPendingClear();
    open();
    // Set after open, which resets it only for a new change, so an action joining a change already
    // open still makes every difference count.
    wholeSnapshot = true;
    ++actionDepth;
}

void EditHistory::endAction()
{
    if (!recording() || actionDepth == 0)
        return;
    --actionDepth;
    closeIfDone();
}

void EditHistory::open()
{
    // A part arriving while a commit is posted cancels that commit, so the commit waits for this
    // part to end too.
    closing = false;
    if (isOpen)
        return;
    isOpen = true;
    wholeSnapshot = false;
    // One flag per parameter, all false, sized to the current parameter list; the before snapshot
    // is taken only at the first part.
    gestured.assign(static_cast<std::size_t>(processor.getParameters().size()), false);
    before = take();
}

void EditHistory::closeIfDone()
{
    if (!isOpen || actionDepth > 0 || !openGestures.empty())
        return;
    // Messages the change posted (a linked knob following, an attachment's update) run first
    // and still belong to it; then the change is committed.
    closing = true;
    triggerAsyncUpdate();
}

void EditHistory::handleAsyncUpdate()
{
    applyPendingClear();
    if (closing)
        commit();
}

EditHistory::Snapshot EditHistory::take() const
{
    Snapshot snapshot;
    for (auto* parameter : processor.getParameters())
        snapshot.values.push_back(parameter->getValue());
    for (int n = 0; n < 3; ++n)
        snapshot.samples[static_cast<std::size_t>(n)] = {samples.loadedFile(n),
                                                         samples.fileName(n)};
    return snapshot;
}

void EditHistory::commit()
{
    if (!isOpen)
        return;
    const auto after = take();
    Step step;
    // Only indices present in both snapshots are compared, so a parameter list of another size
    // never reads past either vector.
    for (std::size_t i = 0; i < after.values.size() && i < before.values.size(); ++i)
    {
        // A drag of parameter 4 alone records only index 4, even if index 5 changed meanwhile
        // without a gesture; inside an action both would count.
        const bool counts = wholeSnapshot || (i < gestured.size() && gestured[i]);
        if (counts && after.values[i] != before.values[i])
            step.parameters.push_back({static_cast<int>(i), before.values[i], after.values[i]});
    }
    for (std::size_t n = 0; n < 3; ++n)
        if (!(after.samples[n] == before.samples[n]))
            step.samples.push_back({static_cast<int>(n), before.samples[n], after.samples[n]});

    // The change is closed before the empty check, so a drag that ended where it began leaves no
    // step and keeps the redo steps.
    isOpen = false;
    closing = false;
    actionDepth = 0;
    openGestures.clear();

    if (step.isEmpty())
        return;
    undoSteps.push_back(std::move(step));
    // The oldest steps go first: with 500 kept, a 501st step drops the first one.
    while (undoSteps.size() > capacity)
        undoSteps.pop_front();
    redoSteps.clear();
    changed();
}

void EditHistory::closeOpenGestures()
{
    if (!onMessageThread())
        return;
    openGestures.clear();
    // Inside an action the commit waits for its end, which still closes through closeIfDone now
    // that no gesture is open.
    if (isOpen && actionDepth == 0)
        commit();
}

// --- Undo and redo ------------------------------------------------------------------------

bool EditHistory::canUndo()
{
    return getNumUndoSteps() > 0;
}

bool EditHistory::canRedo()
{
    return getNumRedoSteps() > 0;
}

int EditHistory::getNumUndoSteps()
{
    // A posted commit is made at once, so a count read right after a drag ends already includes
    // it.
    applyPendingClear();
    if (closing)
        commit();
    return static_cast<int>(undoSteps.size());
}

int EditHistory::getNumRedoSteps()
{
    applyPendingClear();
    if (closing)
        commit();
    return static_cast<int>(redoSteps.size());
}

bool EditHistory::undo()
{
    return moveStep(undoSteps, redoSteps, false);
}

bool EditHistory::redo()
{
    return moveStep(redoSteps, undoSteps, true);
}

bool EditHistory::moveStep(std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    // Refused during a replay, so an undo triggered from a listener inside apply cannot nest.
    if (!onMessageThread() || restoring)
        return false;
    applyPendingClear();
    if (isOpen)
    {
        // A change under way ends here: undone, it is the step undone; before a redo it is a
        // new change, which clears what could be redone.
        openGestures.clear();
        actionDepth = 0;
        commit();
    }
    if (from.empty())
        return false;

    auto taken = std::move(from.back());
    from.pop_back();
    apply(taken, forward);
    to.push_back(std::move(taken));
    changed();
    return true;
}

void EditHistory::apply(const Step& step, bool forward)
{
    // restoring is reset on every exit; the gestures below come back through the listener and are
    // ignored by recording meanwhile.
    const juce::ScopedValueSetter<bool> quiet(restoring, true);
    const auto& parameters = processor.getParameters();
    for (const auto& change : step.parameters)
    {
        // The framework's array gives null for an index out of range, which is skipped.
        auto* parameter = parameters[change.index];
        if (parameter == nullptr)
            continue;
        // As a user's edit: the host records it and its automation stays in step.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(forward ? change.after : change.before);
        parameter->endChangeGesture();
    }
    for (const auto& change : step.samples)
    {
        const auto& sample = forward ? change.after : change.before;
        samples.restore(change.layer, sample.file, sample.name);
        // The listener gets the file read back from the layer after the restore, not the one
        // stored in the step.
        if (onSampleRestored)
            onSampleRestored(change.layer, samples.loadedFile(change.layer));
    }
}

// --- Forgetting ---------------------------------------------------------------------------

void EditHistory::clear()
{
    // The flag is atomic so any thread may set it; off the message thread the emptying is posted
    // and runs in the async update.
    clearRequested = true;
    if (onMessageThread())
        applyPendingClear();
    else
        triggerAsyncUpdate();
}

void EditHistory::applyPendingClear()
{
    // exchange both tests and resets the flag, so one request empties the history once, however
    // many callers apply it.
    if (!clearRequested.exchange(false))
        return;
    undoSteps.clear();
    redoSteps.clear();
    isOpen = false;
    closing = false;
    actionDepth = 0;
    openGestures.clear();
    changed();
}

void EditHistory::changed()
{
    if (onChange)
        onChange();
}
