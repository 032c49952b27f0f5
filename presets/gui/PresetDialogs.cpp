#include "PresetDialogs.h"

namespace PresetDialogs
{
bool canShow()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

std::unique_ptr<juce::AlertWindow> build(const Box& box)
{
    auto window = std::make_unique<juce::AlertWindow>(box.title, box.message, box.icon,
                                                      box.associatedComponent);
    // The look first: the window lays its content out again when it changes.
    if (box.lookAndFeel != nullptr)
        window->setLookAndFeel(box.lookAndFeel);
    else if (box.associatedComponent != nullptr)
        window->setLookAndFeel(&box.associatedComponent->getLookAndFeel());
    if (box.background)
        window->setColour(juce::AlertWindow::backgroundColourId, *box.background);
    for (const auto& button : box.buttons)
        window->addButton(button.text, button.result, button.shortcut);
    return window;
}

juce::AlertWindow* open(std::unique_ptr<juce::AlertWindow> window,
                        std::function<void(int result)> onClose)
{
    // From here on the framework's modal manager owns the window and deletes it once it has
    // closed and onClose has run.
    auto* shown = window.release();
    shown->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [onClose = std::move(onClose)](int result)
                               {
                                   if (onClose)
                                       onClose(result);
                               }),
                           true);
    return shown;
}
} // namespace PresetDialogs
