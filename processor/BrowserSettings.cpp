/*
 * Writes the browser settings to a state document's root attributes and reads them back; an
 * attribute is added only for a setting that differs from its default, and each one is removed
 * after it is read.
 */
#include "BrowserSettings.h"

const std::array<juce::Identifier, 3> BrowserSettings::orderAttributes{
    juce::Identifier("sampleOrder1"), juce::Identifier("sampleOrder2"),
    juce::Identifier("sampleOrder3")};
const juce::Identifier BrowserSettings::matchedAuditionAttribute{"matchedAudition"};

void BrowserSettings::writeTo(juce::XmlElement& xml) const
{
    // Only orders 1 to 3 are written, so orders {2, 0, 0} write just sampleOrder1="brightness",
    // and 0 or an out-of-range value writes nothing.
    for (std::size_t n = 0; n < orders.size(); ++n)
        if (const int order = orders[n].load();
            order > 0 && order < static_cast<int>(orderNames.size()))
            xml.setAttribute(orderAttributes[n], orderNames[static_cast<std::size_t>(order)]);
    if (matchedAudition.load())
        xml.setAttribute(matchedAuditionAttribute, 1);
}

void BrowserSettings::readFrom(juce::XmlElement& xml)
{
    for (std::size_t n = 0; n < orders.size(); ++n)
    {
        const auto text = xml.getStringAttribute(orderAttributes[n]);
        int order = 0;
        // A missing or unknown name leaves 0, the default.
        for (std::size_t k = 0; k < orderNames.size(); ++k)
            if (text == orderNames[k])
                order = static_cast<int>(k);
        orders[n] = order;
        xml.removeAttribute(orderAttributes[n]);
    }
    matchedAudition = xml.getIntAttribute(matchedAuditionAttribute) == 1;
    xml.removeAttribute(matchedAuditionAttribute);
}
