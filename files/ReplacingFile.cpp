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

ReplacingFile::ReplacingFile(juce::File targetFile)
    : target(std::move(targetFile))
{
    error = checkTarget(target);
    if (error.isEmpty())
        createTemporary();
}

ReplacingFile::~ReplacingFile()
{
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
    return replacing.commit();
}

void ReplacingFile::forgetTemporary()
{
    InterruptCleanup::release(cleanupTicket);
    cleanupTicket = -1;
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

void ReplacingFile::createTemporary()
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

juce::String ReplacingFile::commit()
{
    if (error.isNotEmpty())
        return error;
    if (!temporary.replaceFileIn(target))
        return "cannot write " + MessageText::quoted(target);
    committed = true;
    forgetTemporary();
    return {};
}
#else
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

void ReplacingFile::createTemporary()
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
            forgetTemporary();
            if (failure == EEXIST)
                continue;
            error = "cannot write to the folder " + MessageText::quoted(folder) + ": " +
                    juce::String(std::strerror(failure));
            return;
        }

        struct stat existing = {};
        if (::stat(target.getFullPathName().toRawUTF8(), &existing) == 0)
            (void)::fchmod(descriptor, existing.st_mode & 07777);
        ::close(descriptor);

        temporary = candidate;
        return;
    }
    error = "cannot create a temporary file in " + MessageText::quoted(folder);
}

juce::String ReplacingFile::commit()
{
    if (error.isNotEmpty())
        return error;

    // The target may have changed since the check.
    if (const auto refused = checkTarget(target); refused.isNotEmpty())
        return refused;

    if (::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) !=
        0)
        return "cannot write " + MessageText::quoted(target) + ": " +
               juce::String(std::strerror(errno));

    committed = true;
    forgetTemporary();
    return {};
}
#endif
