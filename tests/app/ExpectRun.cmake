# Runs the game with ARGS (a ;-list) and checks its exit code (CODE) and that its output matches TEXT.
execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL CODE)
    message(FATAL_ERROR "exit code ${rc}, expected ${CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED TEXT AND NOT "${out}${err}" MATCHES "${TEXT}")
    message(FATAL_ERROR "output does not match '${TEXT}'\nstdout: ${out}\nstderr: ${err}")
endif()
