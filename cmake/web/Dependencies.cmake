# The browser build's libraries, under the names the desktop build gets from Debian's packages, so
# the modules link the same targets on both. SDL2, Bullet, SQLite and stb come from the cache that
# scripts/web fills from Debian's source packages; OpenAL is emscripten's WebAudio implementation;
# GL is WebGL 2 through emscripten's OpenGL ES 3.0 headers (no loader).
set(_prefix ${ZORVEK_WEB_PREFIX})
if(NOT EXISTS ${_prefix}/.stamp)
    message(FATAL_ERROR "the browser build's libraries are missing in ${_prefix}: run scripts/web deps")
endif()

function(zorvek_web_library target)
    cmake_parse_arguments(L "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    if(L_INCLUDES)
        set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
    endif()
    set(libs "")
    foreach(l ${L_LIBS})
        list(APPEND libs ${_prefix}/lib/lib${l}.a)
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs};${L_OPTIONS}")
endfunction()

zorvek_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${_prefix}/include/SDL2)
zorvek_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES ${_prefix}/include/bullet)
zorvek_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${_prefix}/include)
zorvek_web_library(PkgConfig::STB LIBS stb INCLUDES ${_prefix}/include/stb)
zorvek_web_library(nlohmann_json::nlohmann_json INCLUDES ${_prefix}/include)
zorvek_web_library(OpenAL::OpenAL INCLUDES ${_prefix}/include OPTIONS -lopenal)
zorvek_web_library(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
zorvek_web_library(Threads::Threads)

# Exceptions are caught (bad JSON, bad files get their message); coroutines come from the
# experimental header under their standard names (cmake/web/include).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
