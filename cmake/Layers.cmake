# The layers of the source tree, bottom up. Each module is one CMake target (zorvek_<name>) built
# from every .cpp under its folders; it links every module of a lower rank and sees only their
# headers. Modules of the same rank are siblings: none includes another. Both the build
# (engine/CMakeLists.txt, game/CMakeLists.txt) and the include check (cmake/CheckLayers.cmake) read
# this one table, so a new module folder is one line here.
#
#   zorvek_layer(NAME RANK FOLDER...)
#
# A folder belongs to the module that lists it; `game` (the folder itself) holds the files that tie
# the game modules together, and `app` holds everything under app/.
macro(zorvek_layer name rank)
    list(APPEND ZORVEK_LAYERS ${name})
    set(ZORVEK_LAYER_${name}_RANK ${rank})
    set(ZORVEK_LAYER_${name}_DIRS ${ARGN})
    foreach(_dir ${ARGN})
        set(ZORVEK_LAYER_OF_${_dir} ${name})
    endforeach()
endmacro()

set(ZORVEK_LAYERS "")
# Objects, components, the world and the field descriptions they are copied and bound with: one
# layer, since the object model copies and calls components through their descriptions.
zorvek_layer(core 0 engine/core engine/reflect)
zorvek_layer(asset 1 engine/asset)
zorvek_layer(platform 2 engine/platform)
zorvek_layer(physics 3 engine/physics)
zorvek_layer(audio 3 engine/audio)
zorvek_layer(render 3 engine/render)
zorvek_layer(input 3 engine/input)
zorvek_layer(anim 3 engine/anim)
zorvek_layer(ui 4 engine/ui)
zorvek_layer(scene 5 engine/scene)
zorvek_layer(services 6 engine/services)
zorvek_layer(data 7 game/data)
zorvek_layer(flight 8 game/flight)
zorvek_layer(input_camera 9 game/input_camera)
zorvek_layer(gameplay 10 game/gameplay)
zorvek_layer(menus 11 game/menus)
zorvek_layer(audio_anim 11 game/audio_anim)
zorvek_layer(scene_utils 11 game/scene_utils)
zorvek_layer(autopilot 11 game/autopilot)
zorvek_layer(levels 11 game/levels)
zorvek_layer(game 12 game)
zorvek_layer(app 13 app)

# The module a path relative to the source root (engine/ui/Button.h) belongs to, or "" when the
# path is outside the layered folders. Folders engine/X and game/X are looked up by their first two
# parts; anything else directly in game/ is the `game` module, anything under app/ is `app`.
function(zorvek_layer_of path out)
    string(REGEX MATCH "^(engine|game)/[^/]+/" _two "${path}")
    if(_two)
        string(REGEX REPLACE "/$" "" _two "${_two}")
        if(DEFINED ZORVEK_LAYER_OF_${_two})
            set(${out} ${ZORVEK_LAYER_OF_${_two}} PARENT_SCOPE)
        else()
            set(${out} "?${_two}" PARENT_SCOPE)
        endif()
    elseif(path MATCHES "^game/[^/]+$")
        set(${out} game PARENT_SCOPE)
    elseif(path MATCHES "^app/")
        set(${out} app PARENT_SCOPE)
    elseif(path MATCHES "^engine/[^/]+$")
        set(${out} "?engine" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()
