# zorvek-author place-balloons and orient-rings on copies of the fixture scene rooftops.json, in
# copies of the game's Assets folder (WORK/a, WORK/b): the same seed gives the same file, the
# written scene passes check and is in the stable form, the balloons stay prefab instances, the
# game runs the scene, and a failing run leaves the file as it was.
file(REMOVE_RECURSE ${WORK})
foreach(copy a b bad)
    file(MAKE_DIRECTORY ${WORK}/${copy})
    file(COPY ${ASSETS} DESTINATION ${WORK}/${copy})
    file(COPY ${SCENE} DESTINATION ${WORK}/${copy}/Assets/Scenes)
endforeach()
set(a ${WORK}/a/Assets/Scenes/rooftops.json)
set(b ${WORK}/b/Assets/Scenes/rooftops.json)

function(expect code text)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
    if(NOT rc STREQUAL code OR NOT "${out}${err}" MATCHES "${text}")
        message(FATAL_ERROR "${ARGN}: exit code ${rc} (expected ${code}), output should match '${text}'\n"
            "stdout: ${out}\nstderr: ${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

# The same seed, the same spots and numbers: two copies, and the first one placed again.
expect(0 "placer 'Balloons': 5 balloons on 8 rooftop spots\n  1 \\(.*\n  5 \\(.*rooftops.json: written"
    ${AUTHOR} place-balloons --seed 42 ${a})
set(report_a "${last_output}")
expect(0 "rooftops.json: written" ${AUTHOR} place-balloons --seed=42 ${b})
if(NOT last_output STREQUAL report_a)
    message(FATAL_ERROR "the same seed reported other spots:\n${report_a}\n---\n${last_output}")
endif()
file(READ ${a} first)
file(READ ${b} second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "the same seed wrote different scenes")
endif()
expect(0 "rooftops.json: written" ${AUTHOR} place-balloons --seed 42 ${a})
file(READ ${a} again)
if(NOT again STREQUAL first)
    message(FATAL_ERROR "placing again with the same seed changed the scene (earlier balloons not replaced?)")
endif()
# Another seed, another draw.
expect(0 "rooftops.json: written" ${AUTHOR} place-balloons --seed 7 ${b})
file(READ ${b} other)
if(other STREQUAL first)
    message(FATAL_ERROR "another seed wrote the same scene")
endif()

# Five balloons, each an instance of the balloon prefab (two templates and five placed).
string(REGEX MATCHALL "\"prefab\": \"Assets/Prefabs/Balloon.json\"" instances "${first}")
list(LENGTH instances n)
if(NOT n EQUAL 7)
    message(FATAL_ERROR "expected 7 balloon prefab instances in the written scene, found ${n}")
endif()
expect(0 "1 file checked: no problems" ${AUTHOR} check ${a})
expect(0 "rooftops.json: unchanged" ${AUTHOR} format --check ${a})

# Rings turned; the result loads and checks.
expect(0 "race 'BlueRace': 6 rings oriented.*rooftops.json: written" ${AUTHOR} orient-rings ${a})
expect(0 "1 file checked: no problems" ${AUTHOR} check ${a})

# The game runs the written scene unchanged.
set(ENV{ZORVEK_ASSETS} ${WORK}/a/Assets)
set(ENV{ZORVEK_DATA_DIR} ${WORK}/data)
expect(0 "" ${GAME} --headless --scene rooftops --frames 60 --seed 1)

# Failures leave the file as it was: no rooftops, no templates, balloons at positions beyond any
# town (refused as the scene is read).
foreach(case noroofs:no\ rooftop\ spots notemplates:no\ balloon\ templates overflow:is\ beyond)
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 why)
    file(COPY ${DATA}/rooftops-${name}.json DESTINATION ${WORK}/bad/Assets/Scenes)
    set(bad ${WORK}/bad/Assets/Scenes/rooftops-${name}.json)
    file(READ ${bad} before)
    expect(1 "(${why}).*left as it is" ${AUTHOR} place-balloons --seed 1 ${bad})
    file(READ ${bad} after)
    if(NOT after STREQUAL before)
        message(FATAL_ERROR "${name}: the failed run changed the file")
    endif()
endforeach()
file(GLOB left ${WORK}/bad/Assets/Scenes/.*)
if(left)
    message(FATAL_ERROR "a failed run left a temporary file: ${left}")
endif()
expect(1 "no balloon placer" ${AUTHOR} place-balloons ${WORK}/a/Assets/Scenes/blank.json)
expect(2 "--seed needs a whole number" ${AUTHOR} place-balloons --seed many ${a})
expect(2 "no SCENE given" ${AUTHOR} orient-rings)
