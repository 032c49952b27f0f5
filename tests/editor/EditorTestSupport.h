#pragma once

#include "PellinaxArt.h"
#include "editor/PluginEditor.h"
#include "resources/EmbeddedArt.h"
#include "tools/common/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** Helpers for driving the real editor and its panels without a display: snapshots of what a
    component draws, and the film-strip frames those snapshots are expected to show. */
namespace EditorTest
{
/** What the component and its children draw, at the component's own size. */
inline juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** True when the two regions hold exactly the same pixels (premultiplied ARGB). */
inline bool samePixels(const juce::Image& a, juce::Rectangle<int> areaA, const juce::Image& b,
                       juce::Rectangle<int> areaB)
{
    if (areaA.getWidth() != areaB.getWidth() || areaA.getHeight() != areaB.getHeight())
        return false;
    for (int y = 0; y < areaA.getHeight(); ++y)
        for (int x = 0; x < areaA.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt(areaA.getX() + x, areaA.getY() + y).getARGB();
            const auto pb = b.getPixelAt(areaB.getX() + x, areaB.getY() + y).getARGB();
            if (pa != pb)
                return false;
        }
    return true;
}

/** True when no pixel of the region has any opacity. */
inline bool transparent(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

/** Which frame of a strip (frames of frameHeight, compared over `area` of each frame) the
    snapshot region shows; -1 when none matches. */
inline int matchingFrame(const juce::Image& shot, juce::Point<int> at, const juce::Image& strip,
                         int frameHeight, juce::Rectangle<int> area)
{
    const int frames = strip.getHeight() / frameHeight;
    for (int k = 0; k < frames; ++k)
        if (samePixels(shot, area.withPosition(at), strip, area.translated(0, k * frameHeight)))
            return k;
    return -1;
}

/** Every direct child of the given type, in stacking order. */
template <typename Type>
std::vector<Type*> childrenOfType(juce::Component& parent)
{
    std::vector<Type*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*>(child))
            found.push_back(typed);
    return found;
}

/** Runs the message loop until the condition holds, for at most the given time. */
template <typename Condition>
bool pumpUntil(Condition&& condition, int milliseconds = 2000)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (!condition() && juce::Time::getMillisecondCounter() < deadline)
        MessageLoop::runFor(10);
    return condition();
}

inline void pump(int milliseconds = 30)
{
    MessageLoop::runFor(milliseconds);
}

inline void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

inline float parameterValue(AudioPluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}

/** A click on a button as the mouse makes it, through the button's own mouse handling. */
void click(juce::Button& button);

/** A click on a row of a list box, through the row's own mouse handling, as the user makes it:
    the list box must be laid out and the row visible. */
void clickRow(juce::ListBox& list, int row);

/** A right click on a row of a list box, through the row's own mouse handling, with the
    right button held as the system reports it while the click lasts. */
void rightClickRow(juce::ListBox& list, int row);

/** A key press on a component, as the keyboard makes it. */
void pressKey(juce::Component& component, int keyCode);

/** A double click in the middle of a component, through its own mouse handling. */
void doubleClick(juce::Component& component);

/** A drag from the middle of a component by the given distance (up is negative y), through
    its own mouse handling: press, move in steps, release. */
void drag(juce::Component& component, juce::Point<float> distance);
/** Lets every browser's scan in the window end, and the restores and lock rules that follow
    them run. */
void settleBrowsers(juce::Component& window);

/** The processor's window, owned by the caller (a failure is reported when there is none). */
inline std::unique_ptr<AudioPluginAudioProcessorEditor>
openEditor(AudioPluginAudioProcessor& processor)
{
    auto* editor = dynamic_cast<AudioPluginAudioProcessorEditor*>(processor.createEditorIfNeeded());
    EXPECT_NE(editor, nullptr);
    return std::unique_ptr<AudioPluginAudioProcessorEditor>(editor);
}
} // namespace EditorTest
