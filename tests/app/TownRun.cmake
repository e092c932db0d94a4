# Builds every town description of LEVELS into a copy of the game's assets (WORK) and compares the
# scenes and materials written there with the shipped ones, byte for byte: the generator gives the
# same bytes for the same description, and the shipped towns are what their descriptions give.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ASSETS} DESTINATION ${WORK})
file(REMOVE_RECURSE ${WORK}/Assets/Data/Materials/Levels)
foreach(n ${LEVELS})
    file(REMOVE ${WORK}/Assets/Scenes/${n}.json)
    execute_process(COMMAND ${EXE} town ${ASSETS}/Levels/${n}.json ${WORK}/Assets/Scenes/${n}.json
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "town ${n}: exit ${rc}\n${out}${err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ASSETS}/Scenes/${n}.json ${WORK}/Assets/Scenes/${n}.json
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        message(FATAL_ERROR "Assets/Scenes/${n}.json differs from what Assets/Levels/${n}.json gives")
    endif()
    file(GLOB mats RELATIVE ${ASSETS}/Data/Materials/Levels/${n} ${ASSETS}/Data/Materials/Levels/${n}/*.json)
    file(GLOB made RELATIVE ${WORK}/Assets/Data/Materials/Levels/${n} ${WORK}/Assets/Data/Materials/Levels/${n}/*.json)
    if(NOT "${mats}" STREQUAL "${made}")
        message(FATAL_ERROR "level ${n}: materials ${made}, shipped ${mats}")
    endif()
    foreach(m ${mats})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ASSETS}/Data/Materials/Levels/${n}/${m}
            ${WORK}/Assets/Data/Materials/Levels/${n}/${m} RESULT_VARIABLE same)
        if(NOT same EQUAL 0)
            message(FATAL_ERROR "Assets/Data/Materials/Levels/${n}/${m} differs from what the description gives")
        endif()
    endforeach()
endforeach()
