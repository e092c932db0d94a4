# The browser build's toolchain: emscripten, found through em-config on PATH, with the libraries
# that scripts/web builds from Debian's source packages into the cache outside the clone
# (ZORVEK_WEB_PREFIX, else $ZORVEK_WEB_CACHE/prefix, else ${XDG_CACHE_HOME:-~/.cache}/zorvek-web/prefix).
find_program(ZORVEK_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${ZORVEK_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE ZORVEK_EMSCRIPTEN_ROOT
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${ZORVEK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT ZORVEK_WEB_PREFIX)
    if(DEFINED ENV{ZORVEK_WEB_PREFIX})
        set(ZORVEK_WEB_PREFIX $ENV{ZORVEK_WEB_PREFIX})
    elseif(DEFINED ENV{ZORVEK_WEB_CACHE})
        set(ZORVEK_WEB_PREFIX $ENV{ZORVEK_WEB_CACHE}/prefix)
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(ZORVEK_WEB_PREFIX $ENV{XDG_CACHE_HOME}/zorvek-web/prefix)
    else()
        set(ZORVEK_WEB_PREFIX $ENV{HOME}/.cache/zorvek-web/prefix)
    endif()
endif()
set(ZORVEK_WEB_PREFIX ${ZORVEK_WEB_PREFIX} CACHE PATH "The browser build's libraries (scripts/web deps)")
list(APPEND CMAKE_FIND_ROOT_PATH ${ZORVEK_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ZORVEK_WEB_PREFIX})
