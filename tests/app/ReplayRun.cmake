# Records an autopilot game with the game (EXE, headless, SEED, SCENE) into DIR, plays the replay
# back and checks that it prints the very game line the recording did; then that a missing file is
# refused with one line and exit code 1 (the unit tests refuse the broken ones), and that a
# recording into a folder that is not there fails with one line.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(replay ${DIR}/game.rpl)
set(scene_args "")
if(DEFINED SCENE AND NOT SCENE STREQUAL "")
    set(scene_args --scene ${SCENE})
endif()
execute_process(COMMAND ${EXE} --headless --autopilot ${scene_args} --seed ${SEED} --record ${replay}
    RESULT_VARIABLE rc OUTPUT_VARIABLE recorded ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT EXISTS ${replay})
    message(FATAL_ERROR "recording: exit code ${rc}\nstdout: ${recorded}\nstderr: ${err}")
endif()
execute_process(COMMAND ${EXE} --replay ${replay} RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err
    TIMEOUT 300)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "replay: exit code ${rc}\nstdout: ${replayed}\nstderr: ${err}")
endif()
# The game lines without the wall time, which differs run to run.
foreach(v recorded replayed)
    string(REGEX MATCH "\\{\"level\"[^\n]*" line "${${v}}")
    string(REGEX REPLACE ",\"wall_seconds\":[0-9.]+" "" ${v}_line "${line}")
endforeach()
if(recorded_line STREQUAL "" OR NOT recorded_line STREQUAL replayed_line)
    message(FATAL_ERROR "the replay's line differs\nrecorded: ${recorded_line}\nreplayed: ${replayed_line}")
endif()
if(NOT recorded_line MATCHES "\"deliveries\":[1-9]")
    message(FATAL_ERROR "the recorded game delivered nothing: ${recorded_line}")
endif()

function(expect_refusal file says)
    execute_process(COMMAND ${EXE} --replay ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 120)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "${says}")
        message(FATAL_ERROR "${file}: exit code ${rc}, expected 1 and '${says}'\nstdout: ${out}\nstderr: ${err}")
    endif()
endfunction()
expect_refusal(${DIR}/none.rpl "zorvek: cannot replay .*none.rpl: there is no such file")
execute_process(COMMAND ${EXE} --headless --autopilot --seed ${SEED} --record ${DIR}/missing/game.rpl
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 1 OR NOT err MATCHES "game.rpl: cannot be written")
    message(FATAL_ERROR "recording into a missing folder: exit code ${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
