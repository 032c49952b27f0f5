# Helpers shared by the folders' CMakeLists.

# Strict warnings for the product's own sources; JUCE's sources keep the compiler's defaults.
set(PELLINAX_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

# Adds the product's own sources to a target with the strict warnings.
function(pellinax_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${PELLINAX_WARNINGS}")
endfunction()

# Adds a subsystem's window components (its gui/ folder) to the plug-in's shared code. The
# fuzz targets' build has no window and leaves them out.
function(pellinax_gui_sources)
    if(NOT PELLINAX_FUZZ_ONLY)
        pellinax_sources(Pellinax ${ARGN})
    endif()
endfunction()

# Links a target against a static library that has JUCE compiled into it, with the same JUCE
# configuration (include folders and definitions) the library was built with. JUCE's modules
# are linked privately into such a library, so that their sources are compiled once.
function(pellinax_link_juce_library target library)
    target_link_libraries(${target} PRIVATE ${library})
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
        $<FILTER:$<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_SHARED_CODE>)
endfunction()

# Lets a tool or test link the product's code, compiled once in the plug-in's shared-code
# library, with the same JUCE configuration the plug-in sees.
function(pellinax_use_product_code target)
    pellinax_link_juce_library(${target} Pellinax)
endfunction()

# The JUCE settings every JUCE-based target of the project uses. No nested modal loops: a
# plug-in that runs one inside its host can hang or crash the host, so every window and
# message box opens asynchronously, and the framework's blocking calls are not compiled in.
set(PELLINAX_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0)

# FLAC, Vorbis and Ogg: Debian's JUCE leaves them out of its own sources.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLINAX_AUDIO_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg)
