/*
 * Chooses the three files of each hit from three layers, and keeps a set of order-free keys of the
 * picks already used, so a repeat is refused while an unused combination exists. next() first
 * tries plain random draws, then lists every combination candidatesFor allows and picks among the
 * unused ones; when there are too many to list, it falls back to more random draws. With bounded
 * memory the `order` deque mirrors `used` and drops the oldest key once more than `remembered` are
 * held. With rememberAll the deque stays empty, and `used` is cleared only when every combination
 * has come.
 */
#include "SpinPicker.h"

#include <algorithm>

namespace
{
// Random draws tried before the unused combinations are listed; listing stops beyond this
// many picks (the batch has then used a tiny part of them, and drawing goes on).
constexpr int drawsBeforeListing = 100;
constexpr std::size_t mostPicksListed = 2'000'000;
// Random draws tried after listing gave up; once they fail, a pick is returned even if it repeats,
// and it is not remembered.
constexpr int drawsWhenTooManyToList = 10'000;
} // namespace

// Layers start empty, and next(layersNow) supplies them; a remembered count of 0 means
// rememberAll.
SpinPicker::SpinPicker(juce::int64 seed, std::size_t rememberedPicks)
    : random(seed)
    , remembered(rememberedPicks)
{
}

SpinPicker::SpinPicker(std::array<Layer, 3> layersToUse, juce::int64 seed)
    : layers(std::move(layersToUse))
    , random(seed)
    , remembered(rememberAll)
{
}

bool SpinPicker::use(const Pick& pick)
{
    if (!used.insert(keyOf(pick)).second)
        return false;
    // Only bounded memory keeps the deque, and the trim keeps at most `remembered` keys in `used`.
    if (remembered != rememberAll)
    {
        order.push_back(pick);
        while (order.size() > remembered)
            forgetOldest();
    }
    return true;
}

void SpinPicker::forgetOldest()
{
    used.erase(keyOf(order.front()));
    order.pop_front();
}

void SpinPicker::remember(const Pick& pick)
{
    use(pick);
}

SpinPicker::Pick SpinPicker::next(std::array<Layer, 3> layersNow)
{
    layers = std::move(layersNow);
    return next();
}

juce::Array<juce::File> SpinPicker::candidatesFor(std::size_t layer, const Pick& earlier) const
{
    const auto& choices = layers[layer].choices;
    juce::Array<juce::File> free;
    for (const auto& file : choices)
    {
        bool taken = false;
        for (std::size_t other = 0; other < layers.size(); ++other)
        {
            const bool decided = layers[other].held || layers[other].choices.isEmpty();
            const auto& otherFile = decided ? layers[other].file : earlier[other];
            // A file is taken when a held or empty layer at any index has it, or a layer drawn
            // before this one took it. Example: choices {a,b} with layer 2 held on b gives layer 0
            // only {a}.
            taken = taken || (other != layer && (decided || other < layer) && otherFile == file);
        }
        if (!taken)
            free.add(file);
    }
    // When every choice is taken, layers share files rather than get nothing.
    return free.isEmpty() ? choices : free;
}

SpinPicker::Pick SpinPicker::draw()
{
    Pick pick;
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        if (layers[n].held || layers[n].choices.isEmpty())
        {
            pick[n] = layers[n].file;
            continue;
        }
        const auto candidates = candidatesFor(n, pick);
        pick[n] = candidates[random.nextInt(candidates.size())];
    }
    return pick;
}

juce::String SpinPicker::keyOf(const Pick& pick)
{
    juce::StringArray paths;
    for (const auto& file : pick)
        paths.add(file.getFullPathName());
    // Sorting the paths makes the key ignore which layer holds which file, so a reordered trio
    // counts as a repeat.
    paths.sort(false);
    return paths.joinIntoString("\n");
}

bool SpinPicker::listUnused(std::vector<Pick>& unused) const
{
    std::size_t visited = 0;
    bool complete = true;
    Pick pick;
    // Depth-first over the layers, filling `pick` in place through the same candidatesFor as draw,
    // so only picks draw could make are listed; orderings of the same files may be listed more
    // than once.
    const std::function<void(std::size_t)> visit = [&](std::size_t n)
    {
        if (!complete)
            return;
        if (n == layers.size())
        {
            // Beyond mostPicksListed the walk stops, and the caller discards the partial list.
            if (++visited > mostPicksListed)
                complete = false;
            else if (used.count(keyOf(pick)) == 0)
                unused.push_back(pick);
            return;
        }
        if (layers[n].held || layers[n].choices.isEmpty())
        {
            pick[n] = layers[n].file;
            visit(n + 1);
            return;
        }
        for (const auto& file : candidatesFor(n, pick))
        {
            pick[n] = file;
            visit(n + 1);
        }
    };
    visit(0);
    return complete;
}

std::array<juce::File, 3> SpinPicker::next()
{
    for (int attempt = 0; attempt < drawsBeforeListing; ++attempt)
    {
        auto pick = draw();
        if (use(pick))
            return pick;
    }

    std::vector<Pick> unused;
    if (listUnused(unused))
    {
        // With a bounded memory, the oldest remembered picks come back first.
        while (unused.empty() && !order.empty())
        {
            forgetOldest();
            listUnused(unused);
        }
        if (unused.empty())
        {
            // Every combination has been used: the batch begins to repeat them.
            if (exhaustedAfter == 0)
                exhaustedAfter = used.size();
            // A new round begins; the fresh draw is its first remembered pick.
            used.clear();
            auto pick = draw();
            use(pick);
            return pick;
        }
        // The size is capped to the int range nextInt takes.
        const auto pick = unused[static_cast<std::size_t>(
            random.nextInt(static_cast<int>(std::min<std::size_t>(unused.size(), 0x7fffffff))))];
        use(pick);
        return pick;
    }

    for (int attempt = 0; attempt < drawsWhenTooManyToList; ++attempt)
    {
        auto pick = draw();
        if (use(pick))
            return pick;
    }
    return draw();
}
