// The Debian package as a producer installs it: unpacked into a scratch root (dpkg -x), its
// files, its dependencies against the libraries its binaries link, and the installed VST3 and
// LV2 loaded from there through JUCE's hosting and played with the installed starter kit.

#include "PluginHosting.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const juce::File package{PELLINAX_TEST_PACKAGE};

/** The package unpacked once for all tests of the program. */
const juce::File& installedRoot()
{
    static ScopedFolder root;
    static const bool unpacked = []
    {
        const auto run =
            ToolRun::run("dpkg", {"-x", package.getFullPathName(), root.get().getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.exitCode == 0;
    }();
    EXPECT_TRUE(unpacked);
    return root.get();
}

juce::File installed(const juce::String& path)
{
    // Paths come as absolute install paths or relative ones; stripping leading slashes makes
    // "/usr/bin/x" and "usr/bin/x" both resolve below the scratch root, instead of the first being
    // taken as an absolute path.
    return installedRoot().getChildFile(path.trimCharactersAtStart("/"));
}

juce::String controlField(const juce::String& field)
{
    // dpkg-deb -f prints the value of one control field; trimming drops the trailing newline so
    // the result compares to plain strings.
    const auto run = ToolRun::run("dpkg-deb", {"-f", package.getFullPathName(), field});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output.trim();
}

/** The package names in a Depends field, without versions or alternatives' bars. */
juce::StringArray dependedPackages()
{
    juce::StringArray names;
    // Splitting on commas and bars lists each alternative of "a | b" as its own name; e.g. "libc6
    // (>= 2.34), libx11-6:amd64 | libfoo" gives "libc6 (>= 2.34)", " libx11-6:amd64 ", " libfoo",
    // and trimming, then cutting at the first space and at the first colon, leaves libc6, libx11-6
    // and libfoo.
    for (auto entry : juce::StringArray::fromTokens(controlField("Depends"), ",|", ""))
        names.addIfNotAlreadyThere(entry.trim()
                                       .upToFirstOccurrenceOf(" ", false, false)
                                       .upToFirstOccurrenceOf(":", false, false));
    // Any name that came out empty is dropped, so an empty entry cannot count as a dependency.
    names.removeEmptyStrings();
    return names;
}

/** The shared libraries an ELF file names as needed (readelf -d). */
juce::StringArray neededLibraries(const juce::File& binary)
{
    // readelf -d prints the dynamic section; each needed library is on a line tagged (NEEDED) with
    // its soname in square brackets, and the text between the first [ and the next ] is kept.
    const auto run = ToolRun::run("readelf", {"-d", binary.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    juce::StringArray libraries;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.contains("(NEEDED)"))
            libraries.add(line.fromFirstOccurrenceOf("[", false, false)
                              .upToFirstOccurrenceOf("]", false, false));
    return libraries;
}

/** The Debian packages that hold the system's shared libraries of these sonames (dpkg-query
    asked once: each query reads the whole package database), soname -> package. */
std::map<juce::String, juce::String> packagesOfLibraries(const juce::StringArray& sonames)
{
    juce::StringArray arguments{"-S"};
    for (const auto& soname : sonames)
        arguments.add("*/" + soname);
    const auto run = ToolRun::run("dpkg-query", arguments);
    std::map<juce::String, juce::String> owners;
    for (const auto& line : juce::StringArray::fromLines(run.output))
    {
        // "libogg0:amd64: /usr/lib/x86_64-linux-gnu/libogg.so.0"
        const auto path = line.fromLastOccurrenceOf(": ", false, false).trim();
        const auto soname = path.fromLastOccurrenceOf("/", false, false);
        // Only copies under the amd64 multiarch directory count, matching the package's amd64
        // architecture, so an owner found for another architecture's copy of the same soname is
        // ignored.
        if (sonames.contains(soname) && path.contains("x86_64-linux-gnu"))
            owners[soname] = line.upToFirstOccurrenceOf(":", false, false);
    }
    return owners;
}

// Every ELF file the package installs: each must exist, and each one's needed libraries must be
// covered by Depends.
const juce::StringArray binaries{"usr/bin/pellinax",
                                 "usr/bin/pellinax-render",
                                 "usr/bin/pellinax-kit",
                                 "usr/bin/pellinax-host",
                                 "usr/bin/pellinax-library",
                                 "usr/lib/vst3/Pellinax.vst3/Contents/x86_64-linux/Pellinax.so",
                                 "usr/lib/lv2/Pellinax.lv2/libPellinax.so"};
} // namespace

TEST(Package, IsNamedForItsVersionAndArchitecture)
{
    ASSERT_TRUE(package.existsAsFile()) << package.getFullPathName();
    EXPECT_EQ(controlField("Package"), "pellinax");
    EXPECT_EQ(controlField("Architecture"), "amd64");
    // The archive's file name must follow the name_version_arch.deb form, built from its own
    // control fields.
    EXPECT_EQ(package.getFileName(), "pellinax_" + controlField("Version") + "_amd64.deb");
    EXPECT_EQ(controlField("Version"), PELLINAX_VERSION);
}

TEST(Package, HoldsThePlugInsProgramsStarterKitAndDesktopEntry)
{
    for (const auto& path : binaries)
        EXPECT_TRUE(installed(path).existsAsFile()) << path;
    for (const auto* path :
         {"usr/lib/lv2/Pellinax.lv2/manifest.ttl", "usr/lib/lv2/Pellinax.lv2/dsp.ttl",
          "usr/lib/lv2/Pellinax.lv2/ui.ttl", "usr/share/applications/pellinax.desktop",
          "usr/share/icons/hicolor/256x256/apps/pellinax.png", "usr/share/doc/pellinax/copyright",
          "usr/share/doc/pellinax/changelog.gz"})
        EXPECT_TRUE(installed(path).existsAsFile()) << path;

    // The starter kit: 48 samples in six folders.
    const auto kit = installed("usr/share/pellinax/Starter Kit");
    // Only the kit's direct subfolders are counted here, while the 48 files are counted at any
    // depth.
    EXPECT_EQ(kit.findChildFiles(juce::File::findDirectories, false).size(), 6);
    EXPECT_EQ(kit.findChildFiles(juce::File::findFiles, true).size(), 48);

    // The desktop entry is valid and starts the standalone program with the drawn icon.
    const auto desktop = installed("usr/share/applications/pellinax.desktop");
    const auto validation = ToolRun::run("desktop-file-validate", {desktop.getFullPathName()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // Besides the exit code, any printed message fails the test, so warnings are not let through.
    EXPECT_EQ(validation.output.trim(), "");
    // The newlines on both sides match a whole line, so an Exec line with arguments or another
    // program does not pass.
    EXPECT_TRUE(desktop.loadFileAsString().contains("\nExec=pellinax\n"));
    const auto icon = juce::ImageFileFormat::loadFrom(
        installed("usr/share/icons/hicolor/256x256/apps/pellinax.png"));
    EXPECT_EQ(icon.getWidth(), 256);
    EXPECT_EQ(icon.getHeight(), 256);

    // The copyright file names the embedded fonts and their licences.
    const auto copyright = installed("usr/share/doc/pellinax/copyright").loadFileAsString();
    for (const auto* text : {"Bebas Neue", "Roboto", "License: OFL-1.1", "License: Apache-2.0",
                             "SIL OPEN FONT LICENSE Version 1.1", "License: GPL-3", "License: ISC",
                             "License: BSD-3-clause"})
        EXPECT_TRUE(copyright.contains(text)) << text;
}

TEST(Package, FilesHaveDebiansModesAndRootOwnership)
{
    const auto run = ToolRun::run("dpkg-deb", {"-c", package.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& line : juce::StringArray::fromLines(run.output.trim()))
    {
        // dpkg-deb -c prints one tar-style line per entry (mode, owner/group, size, date, time,
        // path); a path with spaces yields more tokens, which is why only a minimum count is
        // asserted.
        const auto tokens = juce::StringArray::fromTokens(line, " ", "");
        ASSERT_GE(tokens.size(), 6) << line;
        const auto& mode = tokens[0];
        EXPECT_EQ(tokens[1], "root/root") << line;
        // Anything under ./usr/bin/ must be executable; every other non-directory entry, the
        // plug-in .so files included, is expected at 0644.
        const bool program = line.contains("./usr/bin/");
        if (mode.startsWith("d"))
            EXPECT_EQ(mode, "drwxr-xr-x") << line;
        else
            EXPECT_EQ(mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << line;
    }
}

// Every library a binary links is in a package the package depends on.
TEST(Package, DependsOnThePackageOfEveryLibraryItsBinariesLink)
{
    const auto depends = dependedPackages();
    EXPECT_TRUE(depends.contains("libc6")) << depends.joinIntoString(", ");
    // linked keeps each binary's sonames so a failure can name the binary, and checked gathers
    // each soname once for the single dpkg-query run.
    std::map<juce::String, juce::StringArray> linked; // binary -> sonames
    juce::StringArray checked;
    for (const auto& path : binaries)
    {
        linked[path] = neededLibraries(installed(path));
        for (const auto& library : linked[path])
            checked.addIfNotAlreadyThere(library);
    }

    const auto owners = packagesOfLibraries(checked);
    for (const auto& [path, libraries] : linked)
        for (const auto& library : libraries)
        {
            const auto owner = owners.find(library);
            // The test stops at the first soname no installed package holds, since no Depends
            // check is possible for it.
            ASSERT_NE(owner, owners.end()) << library << " of " << path << " is in no package";
            EXPECT_TRUE(depends.contains(owner->second))
                << path << " links " << library << " of " << owner->second
                << "; Depends: " << depends.joinIntoString(", ");
        }
    // If readelf's output stopped yielding names, every loop above would pass with nothing
    // checked; this requires a real set of libraries.
    EXPECT_GE(checked.size(), 5) << checked.joinIntoString(", ");
}

TEST(Package, TheInstalledToolsRun)
{
    const auto kit = ToolRun::run(installed("usr/bin/pellinax-kit").getFullPathName(), {"list"});
    EXPECT_EQ(kit.exitCode, 0) << kit.output;
    // The kit tool's list command must print one line per sample, matching the 48 files counted in
    // the installed kit.
    EXPECT_EQ(juce::StringArray::fromLines(kit.output.trim()).size(), 48);
    const auto render =
        ToolRun::run(installed("usr/bin/pellinax-render").getFullPathName(), {"--help"});
    EXPECT_EQ(render.exitCode, 0) << render.output;
    const auto library =
        ToolRun::run(installed("usr/bin/pellinax-library").getFullPathName(), {"--help"});
    EXPECT_EQ(library.exitCode, 0) << library.output;

    // The installed host describes the installed LV2 bundle.
    const auto host = ToolRun::run(installed("usr/bin/pellinax-host").getFullPathName(),
                                   {installed("usr/lib/lv2/Pellinax.lv2").getFullPathName()});
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_TRUE(host.output.contains("Parameters (5")) << host.output;
}

// The installed plug-ins, loaded from the scratch root, play a project whose sample lies in
// the installed starter kit used where it is (a library folder, as the browser's button sets
// it), in either format.
TEST(Package, TheInstalledPlugInsPlayTheStarterKitWhereItLies)
{
    const auto kit = installed("usr/share/pellinax/Starter Kit");
    const auto settings =
        juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", ""))
            .getChildFile("Pellinax/library-folders.xml");
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    juce::XmlElement list("LibraryFolders");
    // The installed kit itself becomes the one library folder, so a project naming a sample by
    // file name alone finds it where dpkg -x put it.
    list.createNewChildElement("Folder")->setAttribute("path", kit.getFullPathName());
    ASSERT_TRUE(list.writeTo(settings));

    for (const auto* bundlePath : {"usr/lib/vst3/Pellinax.vst3", "usr/lib/lv2/Pellinax.lv2"})
    {
        SCOPED_TRACE(bundlePath);
        juce::String error;
        // The rate and block size match the prepareToPlay call and the render below.
        auto plugin = PluginHosting::load(installed(bundlePath), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        EXPECT_EQ(plugin->getPluginDescription().name, "Pellinax");

        juce::MemoryBlock hostState;
        plugin->getStateInformation(hostState);
        // The plug-in's own state is taken out of the host's block; it must be JUCE's binary XML,
        // since getXmlFromBinary parses it next.
        const auto component = PluginHosting::componentState(hostState);
        auto xml = juce::AudioProcessor::getXmlFromBinary(component.getData(),
                                                          static_cast<int>(component.getSize()));
        ASSERT_NE(xml, nullptr);
        // Only the first layer's sample is set, by bare file name, so finding it depends on the
        // library folder written above.
        xml->setAttribute("selectedFile1", "Kick Punch.wav");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary(*xml, state);

        plugin->setNonRealtime(true);
        plugin->prepareToPlay(48000.0, 512);
        // The edited XML is wrapped back into the host's form before setStateInformation, the
        // reverse of the extraction above.
        const auto restored = PluginHosting::hostStateFor(*plugin, state);
        plugin->setStateInformation(restored.getData(), static_cast<int>(restored.getSize()));
        // Messages are pumped so work the restore started on the message thread can run before the
        // note is rendered.
        PluginHosting::pumpMessages(200);
        const auto audio = PluginHosting::renderNote(*plugin, {60, 100, 0.5, 48000.0, 512});
        // A peak above 0.05 requires the named kit sample to have been found and played; a silent
        // render fails here.
        EXPECT_GT(audio.getMagnitude(0, audio.getNumSamples()), 0.05f);
    }
    // The settings file is removed only after both formats have played.
    settings.deleteFile();
}
