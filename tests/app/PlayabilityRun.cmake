# The autopilot plays GAMES games of the scene SCENE from seed 1 with the game (EXE, headless):
# every game delivers at least once and the median game delivers at least MEDIAN messages. The
# games' lines are printed for the record.
execute_process(COMMAND ${EXE} --headless --autopilot --scene ${SCENE} --games ${GAMES} --seed 1
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 1200)
message(STATUS "${out}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit code ${rc}\nstderr: ${err}")
endif()
string(REGEX MATCH "\"median_deliveries\":([0-9]+),\"min_deliveries\":([0-9]+)" found "${out}")
if(NOT found)
    message(FATAL_ERROR "no summary line")
endif()
set(median ${CMAKE_MATCH_1})
set(least ${CMAKE_MATCH_2})
if(least LESS 1)
    message(FATAL_ERROR "a game of the scene ${SCENE} delivered nothing")
endif()
if(median LESS MEDIAN)
    message(FATAL_ERROR "the median game of the scene ${SCENE} delivered ${median}, fewer than ${MEDIAN}")
endif()
