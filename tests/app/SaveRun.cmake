# Autopilot games keep the player's progress only with --save: a game without it leaves the data
# folder DIR without progress; with it the score is in the stored XP and the level's high score,
# as after a player's game. The store is read with Python's sqlite3 module (PYTHON).
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(ENV{ZORVEK_DATA_DIR} ${DIR})
set(read_xp "import sqlite3,sys,json
try:
    db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
    rows = dict(db.execute('select key, value from settings'))
except sqlite3.Error:
    rows = {}
print(rows.get('XP', 'none'), json.loads(rows['Level1'])['HighScore'] if 'Level1' in rows else 'none')")

function(play save out)
    execute_process(COMMAND ${EXE} --headless --autopilot --scene 1 --seed 2 ${save}
        RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err TIMEOUT 300)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "autopilot ${save}: exit code ${rc}\nstdout: ${stdout}\nstderr: ${err}")
    endif()
    string(REGEX MATCH "\"score\":([0-9]+)" m "${stdout}")
    set(score ${CMAKE_MATCH_1})
    execute_process(COMMAND ${PYTHON} -c "${read_xp}" ${DIR}/settings.db
        RESULT_VARIABLE rc OUTPUT_VARIABLE stored ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "reading the store: ${err}")
    endif()
    string(STRIP "${stored}" stored)
    set(${out} "${score} ${stored}" PARENT_SCOPE)
endfunction()

play("" unsaved)
if(NOT unsaved MATCHES "^[0-9]+ none none$")
    message(FATAL_ERROR "a game without --save stored progress (score, XP, high score): ${unsaved}")
endif()
play("--save" saved)
if(NOT saved MATCHES "^([1-9][0-9]*) ([0-9]+) ([0-9]+)$")
    message(FATAL_ERROR "a game with --save stored no progress (score, XP, high score): ${saved}")
endif()
set(score ${CMAKE_MATCH_1})
set(xp ${CMAKE_MATCH_2})
set(high ${CMAKE_MATCH_3})
if(NOT high EQUAL score OR xp LESS score)
    message(FATAL_ERROR "stored XP ${xp} and high score ${high} do not hold the game's score ${score}")
endif()
