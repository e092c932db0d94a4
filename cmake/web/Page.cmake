# The game as a page: zorvek.js, zorvek.wasm and zorvek.data (the assets and the font, preloaded)
# next to the project's own index.html, all in the folder of the zorvek target (build/web/app).
#
#   zorvek_web_page(TARGET)
set(ZORVEK_WEB_DIR ${PROJECT_SOURCE_DIR}/engine/platform/web)
# The font the UI reads, preloaded at the path it has on Debian.
set(ZORVEK_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

function(zorvek_web_page target)
    if(NOT EXISTS ${ZORVEK_WEB_FONT})
        message(FATAL_ERROR "${ZORVEK_WEB_FONT} is missing: scripts/setup installs fonts-dejavu-core")
    endif()
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=64MB
        -sEXIT_RUNTIME=0
        -sEXPORTED_RUNTIME_METHODS=[FS,ENV,IDBFS,addRunDependency,removeRunDependency]
        -lidbfs.js
        --pre-js ${ZORVEK_WEB_DIR}/pre.js
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets@/assets"
        "SHELL:--preload-file ${ZORVEK_WEB_FONT}@${ZORVEK_WEB_FONT}")
    # Relink (and copy the page again) when an asset, the start-up code or the page changes.
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Assets/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZORVEK_WEB_DIR}/pre.js ${ZORVEK_WEB_DIR}/index.html ${assets})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZORVEK_WEB_DIR}/index.html $<TARGET_FILE_DIR:${target}>/index.html)
endfunction()
