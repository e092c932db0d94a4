# zorvek-author: its command line, the check of every shipped scene and prefab, and format.

# zorvek_author_test(NAME CODE TEXT ARGS...): runs zorvek-author and checks its exit code and output.
function(zorvek_author_test name code text)
    add_test(NAME author.${name} COMMAND ${CMAKE_COMMAND} "-DEXE=$<TARGET_FILE:zorvek-author>" "-DARGS=${ARGN}"
        "-DCODE=${code}" "-DTEXT=${text}" -P ${CMAKE_CURRENT_SOURCE_DIR}/ExpectRun.cmake)
    set_tests_properties(author.${name} PROPERTIES LABELS "app;author" ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()

zorvek_author_test(help_lists_the_commands 0 "usage: zorvek-author.*check SCENE.*format" --help)
zorvek_author_test(each_command_has_its_help 0 "usage: zorvek-author check SCENE.*Exit status" check --help)
zorvek_author_test(help_names_a_command 0 "usage: zorvek-author format \\[--check\\] SCENE" help format)
zorvek_author_test(no_command_prints_usage 2 "usage: zorvek-author")
zorvek_author_test(unknown_command_is_refused 2 "unknown command 'chekc'" chekc)
zorvek_author_test(check_needs_a_scene 2 "zorvek-author check: no SCENE given" check)
zorvek_author_test(check_refuses_an_unknown_option 2 "zorvek-author check: unknown option '--fast'" check --fast sandbox)
zorvek_author_test(format_refuses_an_unknown_option 2 "zorvek-author format: unknown option '--all'" format --all)
zorvek_author_test(check_refuses_a_path_outside_assets 1 "'/no/such/place.json' is not inside a folder named Assets"
    check /no/such/place.json)
zorvek_author_test(check_reports_a_broken_scene 1
    "Assets/Scenes/broken.json: object 'Oops', component 'NoSuchComponent': unknown component type.*1 file checked: 1 problem"
    check ${PROJECT_SOURCE_DIR}/tests/data/Assets/Scenes/broken.json)
zorvek_author_test(format_refuses_a_scene_that_does_not_load 1
    "Assets/Scenes/broken.json: object 'Oops', component 'NoSuchComponent': unknown component type"
    format ${PROJECT_SOURCE_DIR}/tests/data/Assets/Scenes/broken.json)
zorvek_author_test(check_reports_a_missing_scene 1 "Assets/Scenes/nosuchscene.json: cannot be read" check nosuchscene)

# Every shipped scene and prefab passes the check: a broken name fails here, not at a player's click.
# The folders are read when the build is configured, and again whenever a file comes or goes.
file(GLOB ZORVEK_SHIPPED_SCENES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Assets/Scenes/*.json
    ${PROJECT_SOURCE_DIR}/Assets/Prefabs/*.json)
foreach(f ${ZORVEK_SHIPPED_SCENES})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/Assets ${f})
    string(REPLACE "/" "." rel ${rel})
    add_test(NAME author.check.${rel} COMMAND zorvek-author check ${f})
    set_tests_properties(author.check.${rel} PROPERTIES LABELS "app;author;content" ENVIRONMENT "ALSOFT_DRIVERS=null")
endforeach()

# format rewrites a copy of a scene once, then finds it in the stable form.
add_test(NAME author.format_rewrites_once_then_leaves_alone COMMAND ${CMAKE_COMMAND}
    "-DEXE=$<TARGET_FILE:zorvek-author>" "-DSOURCE=${PROJECT_SOURCE_DIR}/tests/data/Assets/Scenes/quiet.json"
    "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/format-work" -P ${CMAKE_CURRENT_SOURCE_DIR}/FormatRun.cmake)
set_tests_properties(author.format_rewrites_once_then_leaves_alone PROPERTIES LABELS "app;author"
    ENVIRONMENT "ALSOFT_DRIVERS=null")

# Every shipped scene and prefab written back and loaded again.
zorvek_add_tests(NAME test_shipped_scenes LABELS app author content SOURCES ShippedScenes_test.cpp
    ENVIRONMENT ALSOFT_DRIVERS=null)
