# The sound engine: no GUI module and no parameter tree, so that it builds and is tested alone.
set(PELLINAX_ENGINE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HitEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HitEnvelope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerVoice.cpp)
