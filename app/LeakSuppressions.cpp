// In sanitizer builds, LeakSanitizer reads its default suppressions from this function. SDL's X11
// driver talks to the session bus, and libdbus keeps its connection buffers until the process
// ends: that is the library's choice, not a leak of the game's, and it must not turn a clean quit
// into a failing exit. (Other builds never call this.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
