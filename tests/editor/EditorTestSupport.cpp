/*
 * Drives components without a display by building juce::MouseEvent values and calling the
 * components' own mouse and key handlers directly, aimed at the centre of the target. Every event
 * uses the desktop's main mouse source and the current time for both the event and the press. The
 * row helpers find the component under the middle of a row, so the list box must already be laid
 * out and the row shown. settleBrowsers alternates between waiting for the scans to end and a
 * short fixed pump, so work queued when a scan finishes also runs.
 */
#include "EditorTestSupport.h"

#include "sample_library/gui/DirectoryFileView.h"

namespace EditorTest
{
namespace
{
// A negative downAt means the press happened at this position and the mouse has not moved. When
// downAt is given and differs from position, the event is marked as moved since the press. drag()
// relies on this for its steps.
juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position,
                            juce::ModifierKeys modifiers, int clicks = 1,
                            juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, now, downAt.x < 0.0f ? position : downAt, now, clicks,
                            downAt.x >= 0.0f && downAt != position);
}

const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
} // namespace

void click(juce::Button& target)
{
    // Mouse handlers are protected in Button; a host reaches them as a Component's.
    juce::Component& button = target;
    // Every gesture lands on the centre of the local bounds, so it hits whatever the button draws
    // in its middle.
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseEnter(mouseEvent(button, centre, {}));
    button.mouseDown(mouseEvent(button, centre, leftButton));
    button.mouseUp(mouseEvent(button, centre, {}));
}

juce::Component& rowComponent(juce::ListBox& list, int row)
{
    // The row's own component is whatever lies under the middle of the row.
    const auto position = list.getRowPosition(row, true);
    auto* component = list.getComponentAt(position.getCentre());
    // Throws when nothing lies under the row's centre, when the list itself answers there (no row
    // component), or when the row's bottom falls below the list's height, meaning it is at best
    // partly shown.
    if (component == nullptr || component == &list || position.getBottom() > list.getHeight())
        throw std::runtime_error("row " + std::to_string(row) + " is not shown");
    return *component;
}

void clickRow(juce::ListBox& list, int row)
{
    auto& component = rowComponent(list, row);
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEvent(component, centre, leftButton));
    component.mouseUp(mouseEvent(component, centre, {}));
}

void rightClickRow(juce::ListBox& list, int row)
{
    auto& component = rowComponent(list, row);
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
    // The global modifiers are swapped while the click lasts, so code that reads currentModifiers
    // during it sees the right button held. They are restored afterwards so later input does not
    // see it still held.
    const auto before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = rightButton;
    component.mouseDown(mouseEvent(component, centre, rightButton));
    // A release reports the button that was held.
    component.mouseUp(mouseEvent(component, centre, rightButton));
    juce::ModifierKeys::currentModifiers = before;
}

void pressKey(juce::Component& component, int keyCode)
{
    component.keyPressed(juce::KeyPress(keyCode));
}

void doubleClick(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    // The down and up both carry a click count of 2, and the double-click handler follows them.
    component.mouseDown(mouseEvent(component, centre, leftButton, 2));
    component.mouseUp(mouseEvent(component, centre, {}, 2));
    component.mouseDoubleClick(mouseEvent(component, centre, leftButton, 2));
}

void drag(juce::Component& component, juce::Point<float> distance)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEvent(component, start, leftButton));
    // With 10 steps, a distance of (0, 100) moves to 10, 20, ... 100 px below the centre, each
    // event carrying the press point as its start.
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        const auto at = start + distance * (static_cast<float>(i) / steps);
        component.mouseDrag(mouseEvent(component, at, leftButton, 1, start));
    }
    // The release comes at the final point with no button held, still recording where the press
    // began.
    component.mouseUp(mouseEvent(component, start + distance, {}, 1, start));
}
void settleBrowsers(juce::Component& window)
{
    const auto scanning = [&window]
    {
        for (auto* view : childrenOfType<DirectoryFileView>(window))
            if (view->folderList.isScanning() || view->fileList.isScanning())
                return true;
        return false;
    };
    // At most five rounds. Each waits up to pumpUntil's default of 2000 ms for the scans to end,
    // then pumps 40 ms more for any follow-up scan. The loop stops once no scan runs after that
    // pause.
    for (int round = 0; round < 5; ++round)
    {
        pumpUntil([&] { return !scanning(); });
        pump(40);
        if (!scanning())
            break;
    }
}

} // namespace EditorTest
