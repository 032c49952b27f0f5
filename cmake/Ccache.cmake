# Uses ccache when it is installed. JUCE embeds __DATE__/__TIME__, so ccache is told to ignore
# time macros, and paths are made relative so that fresh build folders share the cache.
find_program(PELLINAX_CCACHE ccache)
if(PELLINAX_CCACHE)
    set(launcher
        ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        ${PELLINAX_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    message(STATUS "Using ccache: ${PELLINAX_CCACHE}")
endif()
