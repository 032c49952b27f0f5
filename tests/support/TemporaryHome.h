/*
 * Makes a uniquely named folder under TMPDIR, or under /tmp when it is unset, and points HOME and
 * three XDG folders inside it. The destructor deletes the whole tree.
 */
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <ftw.h>
#include <unistd.h>

/** Points HOME and the XDG folders at a fresh temporary folder for the life of the object, and
    removes that folder afterwards. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr ? base : "/tmp") + "/pellinax-home-XXXXXX";
        /* mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the path it
           created. */
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary home folder");
        path = pattern;

        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path + "/.cache").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }

    ~TemporaryHome()
    {
        /* FTW_DEPTH visits a folder's contents before the folder, so each directory is already
           empty when it is removed. FTW_PHYS removes symlinks themselves instead of following
           them. */
        nftw(
            path.c_str(),
            [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& folder() const { return path; }

private:
    std::string path;
};
