/*
 * Ties a lock button to two folder views: the constructor hooks the button's click and the
 * leader's change so the follower copies the leader's selection while locked, and the destructor
 * unhooks both.
 */
#include "FolderLock.h"

FolderLock::FolderLock(juce::Button& toggle, DirectoryView& leading, DirectoryView& following)
    : lockSwitch(toggle)
    , leader(leading)
    , follower(following)
{
    lockSwitch.onClick = [this] { apply(); };
    leader.onChange = [this] { leaderChanged(); };
}

FolderLock::~FolderLock()
{
    lockSwitch.onClick = nullptr;
    leader.onChange = nullptr;
}

void FolderLock::apply()
{
    const bool locked = lockSwitch.getToggleState();
    if (locked)
        follower.selectEntry(leader.getSelectedFile());
    follower.setEnabled(!locked);
    follower.repaint();
}

void FolderLock::leaderChanged()
{
    if (lockSwitch.getToggleState())
        follower.selectEntry(leader.getSelectedFile());
}
