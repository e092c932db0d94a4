# The game's levels: generated from their descriptions, valid, drawn as maps, and started.

function(zorvek_level_test name code text)
    add_test(NAME levels.${name} COMMAND ${CMAKE_COMMAND} "-DEXE=$<TARGET_FILE:zorvek-author>" "-DARGS=${ARGN}"
        "-DCODE=${code}" "-DTEXT=${text}" -P ${CMAKE_CURRENT_SOURCE_DIR}/ExpectRun.cmake)
    set_tests_properties(levels.${name} PROPERTIES LABELS "levels;author" ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()

set(ZORVEK_LEVELS 1 2 3)
# The maps are written into the build tree, which a fresh clone does not have yet.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/level-maps)
foreach(n ${ZORVEK_LEVELS})
    zorvek_level_test(validate.${n} 0 "Assets/Scenes/${n}.json: [0-9]+ rooftop spots, valid" validate ${n})
    zorvek_level_test(map.${n} 0 "map of Assets/Scenes/${n}.json written" map --size 512 ${n}
        ${CMAKE_CURRENT_BINARY_DIR}/level-maps/${n}.png)
    add_test(NAME levels.starts_in_its_menu.${n} COMMAND ${CMAKE_COMMAND} "-DEXE=$<TARGET_FILE:zorvek>"
        "-DARGS=--headless;--scene;${n};--frames;30;--ads;off;--no-analytics" "-DCODE=0" "-DTEXT="
        -P ${CMAKE_CURRENT_SOURCE_DIR}/ExpectRun.cmake)
    set_tests_properties(levels.starts_in_its_menu.${n} PROPERTIES LABELS "levels;app" ENVIRONMENT "ZORVEK_CHECK_LEAKS=1;ALSOFT_DRIVERS=null;ZORVEK_DATA_DIR=${CMAKE_CURRENT_BINARY_DIR}/level-data")
endforeach()

# The shipped towns are what their descriptions give, byte for byte.
add_test(NAME levels.towns_are_what_their_descriptions_give COMMAND ${CMAKE_COMMAND}
    "-DEXE=$<TARGET_FILE:zorvek-author>" "-DASSETS=${PROJECT_SOURCE_DIR}/Assets" "-DLEVELS=1;2;3"
    "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/town-work" -P ${CMAKE_CURRENT_SOURCE_DIR}/TownRun.cmake)
set_tests_properties(levels.towns_are_what_their_descriptions_give PROPERTIES LABELS "levels;author"
    ENVIRONMENT "ALSOFT_DRIVERS=null")

# validate names the broken rule: one small fixture per rule.
set(ZORVEK_LEVEL_FIXTURES ${PROJECT_SOURCE_DIR}/tests/data/Assets/Scenes/levels)
zorvek_level_test(validate_passes_a_small_valid_level 0 "valid.json: 30 rooftop spots, valid"
    validate ${ZORVEK_LEVEL_FIXTURES}/valid.json)
foreach(case
        "no_far_partner|rooftop spot \\(0, 6, 0\\) has no 3-star partner \\(no spot 120 to 1200 units away\\)"
        "too_few_spots|only 10 rooftop spots, a level needs at least 20"
        "spots_too_close|rooftop spots \\(200, 4, -30\\) and \\(202, 4, -30\\) are closer than the landing radius 3.3"
        "covered_spot|rooftop spot \\(80, 6, 80\\) is covered: something stands above it at height 31"
        "no_game_controller|expected one game controller \\(perchScript\\), found 0"
        "missing_letter|the letter K is missing"
        "duplicate_balloon|balloon id 1 is used 2 times"
        "ring_out_of_order|the race YellowRace: ring 3 \\('Ring2'\\) has index 3, expected 2"
        "start_on_a_spot|rooftop spot \\(40, 6, 40\\) is within pickup reach of the bird's start \\(40, 6.25, 41.5\\): a message there is taken before the first press"
        "partner_beyond_the_message|rooftop spot \\(-74.23, 16, 0\\) has no 1-star partner 25 to 75 units from its message at \\(-74.23, 17, 0\\): \\(0, 6, 0\\) is 74.90 from the roof but 75.04 from the message")
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} name)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${case}" ${from} -1 text)
    zorvek_level_test(validate_refuses.${name} 1 "${name}.json: ${text}" validate ${ZORVEK_LEVEL_FIXTURES}/${name}.json)
endforeach()

# town refuses a description it cannot use, naming the member.
set(ZORVEK_LEVEL_DESCRIPTIONS ${PROJECT_SOURCE_DIR}/tests/data/Levels)
set(ZORVEK_LEVEL_OUT ${PROJECT_SOURCE_DIR}/tests/data/Assets/Scenes/levels/never-written.json)
zorvek_level_test(town_refuses.no_seed 1 "no_seed.json: 'seed': missing" town ${ZORVEK_LEVEL_DESCRIPTIONS}/no_seed.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_refuses.bad_colour 1 "bad_colour.json: 'palette.walls\\[1\\]': expected a colour RRGGBB, not 'red'"
    town ${ZORVEK_LEVEL_DESCRIPTIONS}/bad_colour.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_refuses.unknown_landmark 1 "'landmarks\\[0\\].kind': unknown landmark kind 'volcano'"
    town ${ZORVEK_LEVEL_DESCRIPTIONS}/unknown_landmark.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_refuses.unknown_roof_shape 1 "'districts\\[0\\].roof\\[1\\]': unknown roof shape 'dome' \\(flat, hipped, gable\\)"
    town ${ZORVEK_LEVEL_DESCRIPTIONS}/unknown_roof.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_refuses.two_balloon_colours 1 "'palette.balloons': expected three colours, one for each balloon template"
    town ${ZORVEK_LEVEL_DESCRIPTIONS}/two_balloons.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_refuses.a_missing_description 1 "no-such-town.json: cannot be read"
    town ${ZORVEK_LEVEL_DESCRIPTIONS}/no-such-town.json ${ZORVEK_LEVEL_OUT})
zorvek_level_test(town_needs_two_arguments 2 "zorvek-author town: needs DESCRIPTION and OUT" town ${ZORVEK_LEVEL_DESCRIPTIONS}/no_seed.json)
