# Project-wide compile settings, applied to our own targets through zorvek_settings.
add_library(zorvek_settings INTERFACE)
target_compile_options(zorvek_settings INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
# GCC's narrower shadowing warning; clang (the fuzz preset) has no such option.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zorvek_settings INTERFACE -Wshadow=local)
endif()
if(ZORVEK_WERROR)
    target_compile_options(zorvek_settings INTERFACE -Werror)
endif()
if(ZORVEK_SANITIZE)
    target_compile_options(zorvek_settings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    target_link_options(zorvek_settings INTERFACE -fsanitize=address,undefined)
endif()
if(ZORVEK_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz programs link libFuzzer itself.
    target_compile_options(zorvek_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Keep sanitized debug builds fast enough for physics and rendering tests.
    target_compile_options(zorvek_settings INTERFACE -O1 -g)
endif()
