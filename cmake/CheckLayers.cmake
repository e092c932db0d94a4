# Checks that no source file includes a header of a module at its own rank or above (the table is
# cmake/Layers.cmake). Run as a script:
#
#   cmake -DROOT=<source tree> -P cmake/CheckLayers.cmake
#
# It reads every .h and .cpp under ROOT/engine, ROOT/game and ROOT/app, follows each quoted include
# (written from the source root, like "engine/core/World.h", or relative to the including file)
# and each angle-bracket include of the project's own folders (<engine/...>, <game/...>, <app/...>,
# <tests/...>, <bench/...>), resolves any `.` and `..` in it, and reports every one that crosses a
# layer the wrong way, with the file and line. A path that climbs out of the source tree is
# reported too. Includes of tests/ or bench/ from the product count as wrong-way as well. Exits
# with an error if any is found.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT DEFINED ROOT)
    get_filename_component(ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()
get_filename_component(ROOT ${ROOT} ABSOLUTE)

set(problems "")
set(checked 0)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ROOT}
    ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
list(SORT files)

foreach(file ${files})
    zorvek_layer_of(${file} from)
    if(from MATCHES "^\\?(.*)")
        list(APPEND problems "${file}: folder '${CMAKE_MATCH_1}' is not a module of cmake/Layers.cmake")
        continue()
    endif()
    set(from_rank ${ZORVEK_LAYER_${from}_RANK})
    get_filename_component(dir ${file} DIRECTORY)

    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(READ ${ROOT}/${file} content)
    foreach(line ${lines})
        if(line MATCHES "include[ \t]*<([^>]+)>")
            # Angle brackets search only the include paths: the project's folders are written from
            # the source root there; system and library headers are not the check's business.
            set(inc ${CMAKE_MATCH_1})
            set(shown "<${inc}>")
            if(NOT inc MATCHES "^(\\./)*(engine|game|app|tests|bench)(/|$)")
                continue()
            endif()
            set(target ${inc})
        elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
            # Written from the source root, or relative to the including file.
            set(inc ${CMAKE_MATCH_1})
            set(shown "\"${inc}\"")
            if(inc MATCHES "^(engine|game|app|tests|bench)/" AND NOT EXISTS ${ROOT}/${dir}/${inc})
                set(target ${inc})
            else()
                set(target ${dir}/${inc})
            endif()
        else()
            continue()
        endif()
        math(EXPR checked "${checked} + 1")
        # Classify the path only once its `.` and `..` parts are resolved: "engine/core/../../game/x.h"
        # is a game header, whatever its first two parts say.
        cmake_path(NORMAL_PATH target)
        set(escaped OFF)
        if(target MATCHES "^\\.\\.(/|$)" OR IS_ABSOLUTE "${target}")
            set(escaped ON)
        endif()

        # The line number: newlines before the first occurrence of the line.
        string(FIND "${content}" "${line}" at)
        string(SUBSTRING "${content}" 0 ${at} before)
        string(REGEX REPLACE "[^\n]" "" before "${before}")
        string(LENGTH "${before}" lineno)
        math(EXPR lineno "${lineno} + 1")
        set(where "${file}:${lineno}: includes ${shown}")

        if(escaped)
            list(APPEND problems "${where}: the path leaves the source tree")
            continue()
        endif()
        if(target MATCHES "^(tests|bench)/")
            list(APPEND problems "${where}: the product never includes ${CMAKE_MATCH_1}/")
            continue()
        endif()
        zorvek_layer_of(${target} to)
        if(to STREQUAL "" OR to STREQUAL from)
            continue()
        endif()
        if(to MATCHES "^\\?")
            list(APPEND problems "${where}: its folder is not a module of cmake/Layers.cmake")
            continue()
        endif()
        set(to_rank ${ZORVEK_LAYER_${to}_RANK})
        if(to_rank GREATER_EQUAL from_rank)
            if(to_rank EQUAL from_rank)
                set(why "'${to}' is a sibling of '${from}'")
            else()
                set(why "'${to}' is above '${from}'")
            endif()
            list(APPEND problems "${where}: wrong-way include: ${why}")
        endif()
    endforeach()
endforeach()

list(LENGTH files nfiles)
if(problems)
    list(LENGTH problems n)
    foreach(p ${problems})
        message(NOTICE "${p}")
    endforeach()
    message(FATAL_ERROR "${n} layer problem(s): a module includes only modules below it (cmake/Layers.cmake)")
endif()
message(STATUS "layers: ${nfiles} files, ${checked} project includes, all downward")
