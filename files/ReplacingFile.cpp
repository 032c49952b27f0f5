/*
 * Writes a file through a temporary file in the target's folder, which then takes the target's
 * place or, for a new file, a free name. The constructor checks the target and creates the
 * temporary file, registered with InterruptCleanup. The caller writes into it. commit or
 * commitAsNew then syncs it, passes the step hook, moves it into place, marks it committed and
 * releases the ticket. The destructor removes an uncommitted temporary file, and Windows uses
 * juce::File's replace and move calls without syncing.
 */
#include "ReplacingFile.h"

#include "InterruptCleanup.h"
#include "MessageText.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Null by default, so reachedStep lets every step through until a test stores a function.
std::atomic<bool (*)(ReplacingFile::Step)> ReplacingFile::stepHook{nullptr};

ReplacingFile::ReplacingFile(juce::File targetFile, Target kind)
    : target(std::move(targetFile))
{
    // A file to replace is checked fully; for a new file only its folder must exist, since
    // commitAsNew settles the final name.
    if (kind == Target::replace)
        error = checkTarget(target);
    else if (!target.getParentDirectory().isDirectory())
        error =
            "the folder " + MessageText::quoted(target.getParentDirectory()) + " does not exist";
    // No temporary file is made once the target is refused, so temporary stays empty and the
    // destructor deletes nothing.
    if (error.isEmpty())
        createTemporary(kind == Target::replace);
}

ReplacingFile::~ReplacingFile()
{
    // Skipped once committed, since the temporary file's data then live on under the target's
    // name.
    if (!committed && temporary != juce::File())
        temporary.deleteFile();
    forgetTemporary();
}

juce::String ReplacingFile::write(const juce::File& file, const juce::MemoryBlock& data)
{
    ReplacingFile replacing(file);
    if (replacing.getError().isNotEmpty())
        return replacing.getError();
    {
        juce::FileOutputStream out(replacing.getTemporaryFile());
        if (!out.openedOk() || !out.write(data.getData(), data.getSize()))
            return "cannot write " + MessageText::quoted(file);
        out.flush();
        if (out.getStatus().failed())
            return "cannot write " + MessageText::quoted(file) + ": " +
                   out.getStatus().getErrorMessage();
    }
    // A full disk can show only as a short file.
    if (replacing.getTemporaryFile().getSize() != static_cast<juce::int64>(data.getSize()))
        return "cannot write " + MessageText::quoted(file) + " (is the disk full?)";
    return replacing.commit();
}

void ReplacingFile::forgetTemporary()
{
    InterruptCleanup::release(cleanupTicket);
    cleanupTicket = -1;
}

bool ReplacingFile::reachedStep(Step step) const
{
    const auto hook = stepHook.load();
    // Any false from the hook stops the commit at that step, leaving the files as a crash there
    // would.
    return hook == nullptr || hook(step);
}

#if JUCE_WINDOWS
juce::String ReplacingFile::checkTarget(const juce::File& file)
{
    if (!file.getParentDirectory().isDirectory())
        return "the folder " + MessageText::quoted(file.getParentDirectory()) + " does not exist";
    if (file.isDirectory())
        return MessageText::quoted(file) + " is a folder, not a file";
    if (file.existsAsFile() && !file.hasWriteAccess())
        return MessageText::quoted(file) + " is read-only; it was left as it is";
    return {};
}

void ReplacingFile::createTemporary(bool)
{
    temporary = target.getParentDirectory().getNonexistentChildFile(".pellinax", ".tmp", false);
    if (!temporary.create())
    {
        error = "cannot write to the folder " + MessageText::quoted(target.getParentDirectory());
        temporary = juce::File();
        return;
    }
    cleanupTicket = InterruptCleanup::add(temporary);
}

juce::String ReplacingFile::syncTemporary() const
{
    return {}; // the rename below (MoveFileEx) writes through
}

void ReplacingFile::syncFolder() const {}

juce::String ReplacingFile::commit()
{
    if (error.isNotEmpty())
        return error;
    if (!reachedStep(Step::dataSynced))
        return "writing " + MessageText::quoted(target) + " was interrupted";
    // replaceFileIn moves the temporary file over the target; on failure committed stays false and
    // the destructor removes the temporary file.
    if (!temporary.replaceFileIn(target))
        return "cannot write " + MessageText::quoted(target);
    committed = true;
    forgetTemporary();
    if (!reachedStep(Step::renamed))
        return "writing " + MessageText::quoted(target) + " was interrupted";
    return {};
}

juce::String ReplacingFile::commitAsNew(const juce::File& newFile, bool& nameTaken)
{
    nameTaken = false;
    if (error.isNotEmpty())
        return error;
    if (newFile.exists())
    {
        nameTaken = true;
        return MessageText::quoted(newFile) + " exists already";
    }
    if (!reachedStep(Step::dataSynced))
        return "writing " + MessageText::quoted(newFile) + " was interrupted";
    if (!temporary.moveFileTo(newFile))
        return "cannot write " + MessageText::quoted(newFile);
    committed = true;
    forgetTemporary();
    if (!reachedStep(Step::renamed))
        return "writing " + MessageText::quoted(newFile) + " was interrupted";
    return {};
}
#else
// A missing target yields an empty string, as the rename will create it; stat follows links, so a
// link is judged by what it points to.
juce::String ReplacingFile::checkTarget(const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return "the folder " + MessageText::quoted(folder) + " does not exist";

    struct stat status = {};
    const auto path = file.getFullPathName().toStdString();
    if (::stat(path.c_str(), &status) != 0)
        return {}; // nothing there yet

    if (S_ISDIR(status.st_mode))
        return MessageText::quoted(file) + " is a folder, not a file";
    if (!S_ISREG(status.st_mode))
        return MessageText::quoted(file) + " is not a regular file";
    // A file without any write permission counts as read-only even for a user who could
    // write it anyway (root).
    if ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
        return MessageText::quoted(file) + " is read-only; it was left as it is";
    return {};
}

// Tries up to 100 random names of 8 characters drawn from 36 letters and digits. Only a name
// already taken leads to another try; any other open failure ends with an error.
void ReplacingFile::createTemporary(bool keepTargetMode)
{
    const auto folder = target.getParentDirectory();
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    juce::Random random;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        juce::String name(".pellinax-");
        for (int i = 0; i < 8; ++i)
            name << letters[random.nextInt(36)];
        const auto candidate = folder.getChildFile(name + ".tmp");

        // Registered before it exists, so that an interruption at any moment removes it.
        // Exclusive creation: never opens a file that is already there.
        cleanupTicket = InterruptCleanup::add(candidate);
        const int descriptor = ::open(candidate.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0)
        {
            const int failure = errno;
            // The candidate's slot is released on every failure, so the next try registers its own
            // name.
            forgetTemporary();
            if (failure == EEXIST)
                continue;
            error = "cannot write to the folder " + MessageText::quoted(folder) + ": " +
                    juce::String(std::strerror(failure));
            return;
        }

        // A replaced file keeps its permissions.
        struct stat existing = {};
        // Only an existing target lends its mode; a new file keeps the mode open gave, 0666 less
        // the umask. Masking with 07777 keeps the permission, set-id and sticky bits, and a
        // failing fchmod is ignored.
        if (keepTargetMode && ::stat(target.getFullPathName().toRawUTF8(), &existing) == 0)
            (void)::fchmod(descriptor, existing.st_mode & 07777);
        ::close(descriptor);

        // Set only after creation succeeded, so the destructor never deletes a name this writer
        // did not create.
        temporary = candidate;
        return;
    }
    error = "cannot create a temporary file in " + MessageText::quoted(folder);
}

juce::String ReplacingFile::syncTemporary() const
{
    // The stream that wrote the data is closed; any descriptor of the file flushes them.
    const int descriptor = ::open(temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0)
    {
        // errno is read before close, which could overwrite it.
        const int failure = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return "cannot write " + MessageText::quoted(target) + ": " +
               juce::String(std::strerror(failure));
    }
    ::close(descriptor);
    return {};
}

void ReplacingFile::syncFolder() const
{
    // Makes the rename itself durable. Some file systems cannot sync a folder; the new file
    // is complete either way.
    const auto folder = target.getParentDirectory().getFullPathName();
    const int descriptor = ::open(folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

juce::String ReplacingFile::commit()
{
    if (error.isNotEmpty())
        return error;

    // The target may have changed since the check.
    if (const auto refused = checkTarget(target); refused.isNotEmpty())
        return refused;

    // The data are synced before the step hook and the rename, so the rename never exposes a file
    // whose data may still be only in memory.
    if (const auto failed = syncTemporary(); failed.isNotEmpty())
        return failed;
    if (!reachedStep(Step::dataSynced))
        return "writing " + MessageText::quoted(target) + " was interrupted";

    // rename replaces the target in one step within its folder; when it fails the target is
    // untouched and the destructor removes the temporary file.
    if (::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) !=
        0)
        return "cannot write " + MessageText::quoted(target) + ": " +
               juce::String(std::strerror(errno));

    // From here the temporary name no longer holds the data, so the destructor and the interrupt
    // handler must leave it alone. A failing renamed step then reports an interruption with the
    // new file already in place.
    committed = true;
    forgetTemporary();
    if (!reachedStep(Step::renamed))
        return "writing " + MessageText::quoted(target) + " was interrupted";
    // Runs only after the renamed step passed; a failing hook leaves the rename unsynced, as a
    // power cut before this point would.
    syncFolder();
    return {};
}

juce::String ReplacingFile::commitAsNew(const juce::File& newFile, bool& nameTaken)
{
    nameTaken = false;
    if (error.isNotEmpty())
        return error;

    if (const auto failed = syncTemporary(); failed.isNotEmpty())
        return failed;
    if (!reachedStep(Step::dataSynced))
        return "writing " + MessageText::quoted(newFile) + " was interrupted";

    const auto from = temporary.getFullPathName().toStdString();
    const auto to = newFile.getFullPathName().toStdString();
    // A hard link is made only while the name is free, atomically.
    if (::link(from.c_str(), to.c_str()) == 0)
    {
        ::unlink(from.c_str());
    }
    else
    {
        const int failure = errno;
        struct stat existing = {};
        // A taken name shows as EEXIST, or as any entry lstat finds (a dangling link included)
        // when link failed otherwise. The temporary file and its ticket stay, so commitAsNew can
        // be called again with another name.
        if (failure == EEXIST || ::lstat(to.c_str(), &existing) == 0)
        {
            nameTaken = true;
            return MessageText::quoted(newFile) + " exists already";
        }
        // File systems without hard links (FAT, exFAT, some network shares).
        if (::rename(from.c_str(), to.c_str()) != 0)
            return "cannot write " + MessageText::quoted(newFile) + ": " +
                   juce::String(std::strerror(errno));
    }

    committed = true;
    forgetTemporary();
    if (!reachedStep(Step::renamed))
        return "writing " + MessageText::quoted(newFile) + " was interrupted";
    syncFolder();
    return {};
}
#endif
