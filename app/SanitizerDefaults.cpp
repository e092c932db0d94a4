// Defaults for the sanitizer builds of the game (scripts/play builds with AddressSanitizer).
// Other builds never call these functions.
//
// A player's graphics and sound drivers are not ours, and several keep memory until the process
// ends; a leak report at quit would only alarm the player and fail a clean exit. So the game
// checks for leaks only when asked to (ZORVEK_CHECK_LEAKS=1, as the game's own tests run it), and
// then leaves out libdbus, whose session buffers SDL's X11 driver leaves behind by design.
#include <cstdlib>
#include <cstring>

extern "C" const char* __asan_default_options() {
    const char* check = std::getenv("ZORVEK_CHECK_LEAKS");
    return check && std::strcmp(check, "1") == 0 ? "" : "detect_leaks=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
