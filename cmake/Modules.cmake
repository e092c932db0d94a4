# One static library per module of cmake/Layers.cmake.
#
#   zorvek_module(NAME [PUBLIC lib...] [PRIVATE lib...])
#
# The library zorvek_NAME is built from every .cpp under the module's folders (new files are picked
# up by the glob), links every module of a lower rank, and compiles against an include tree of its
# own (build/layers/NAME) that holds only its own folders and those of lower modules, so a header
# of a sibling or of a higher module is not found and a wrong-way include fails to compile.
# A module without sources yet is an interface library, ready for its first file.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Links `dst` to `src` in an include tree unless it is there already.
function(zorvek_tree_link src dst)
    if(IS_SYMLINK ${dst})
        return()
    endif()
    get_filename_component(parent ${dst} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${src} ${dst} SYMBOLIC)
endfunction()

function(zorvek_module name)
    cmake_parse_arguments(M "" "" "PUBLIC;PRIVATE" ${ARGN})
    if(NOT DEFINED ZORVEK_LAYER_${name}_RANK)
        message(FATAL_ERROR "module '${name}' is not in cmake/Layers.cmake")
    endif()
    set(rank ${ZORVEK_LAYER_${name}_RANK})
    set(target zorvek_${name})
    set(tree ${CMAKE_BINARY_DIR}/layers/${name})

    set(below "")
    foreach(m ${ZORVEK_LAYERS})
        if(ZORVEK_LAYER_${m}_RANK LESS rank)
            list(APPEND below ${m})
        endif()
    endforeach()

    set(sources "")
    foreach(dir ${ZORVEK_LAYER_${name}_DIRS})
        if(dir STREQUAL "game")
            # The game folder itself: its own files, not the modules under it.
            file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
        else()
            file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
        endif()
        list(APPEND sources ${found})
    endforeach()

    foreach(m ${below} ${name})
        foreach(dir ${ZORVEK_LAYER_${m}_DIRS})
            if(dir STREQUAL "game")
                file(GLOB headers ${PROJECT_SOURCE_DIR}/game/*.h)
                foreach(h ${headers})
                    get_filename_component(n ${h} NAME)
                    zorvek_tree_link(${h} ${tree}/game/${n})
                endforeach()
            else()
                zorvek_tree_link(${PROJECT_SOURCE_DIR}/${dir} ${tree}/${dir})
            endif()
        endforeach()
    endforeach()

    list(TRANSFORM below PREPEND zorvek_ OUTPUT_VARIABLE below_targets)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PRIVATE ${tree})
        target_link_libraries(${target} PUBLIC zorvek_settings ${below_targets} ${M_PUBLIC} PRIVATE ${M_PRIVATE})
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE zorvek_settings ${below_targets} ${M_PUBLIC})
    endif()
endfunction()
