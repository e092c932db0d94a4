# Runs the layer check on the fixture tree ROOT and expects exit code 0 (CODE 0) or an error
# (CODE 1), with output matching TEXT.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(CODE EQUAL 0 AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the check refused a clean tree:\n${out}${err}")
elseif(NOT CODE EQUAL 0 AND rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with a wrong-way include:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${TEXT}")
    message(FATAL_ERROR "output does not match '${TEXT}':\n${out}${err}")
endif()
