#pragma once

#include "DirectoryView.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder rule of a lock switch between two layers' browsers. While the switch is on, the
    following layer's folder list shows the folder chosen in the leading layer's and cannot be
    used; switched off, the list can be used again and keeps its folder. The following list's
    own callbacks then run as for any selection: its file list switches folder, and a lock
    from that layer to the next carries the change on.

    The rule runs when the switch is clicked or set by its parameter (the switch's onClick,
    which this object sets), when it is laid out (LockButton runs onClick), and whenever the
    leading folder list changes (its onChange, which this object sets). The folder is matched
    by entry, not by row, and is selected as soon as the following list has listed it. */
class FolderLock
{
public:
    FolderLock(juce::Button& lockSwitch, DirectoryView& leader, DirectoryView& follower);
    ~FolderLock();

    void apply();

private:
    void leaderChanged();

    juce::Button& lockSwitch;
    DirectoryView& leader;
    DirectoryView& follower;

    JUCE_DECLARE_NON_COPYABLE(FolderLock)
};
