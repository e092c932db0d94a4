#include "engine/platform/PageConsole.h"

#ifdef __EMSCRIPTEN__
#include "engine/core/Log.h"

#include <emscripten.h>

#include <string>

// The page's start-up code gives the line its console method; without it, the plain log.
EM_JS(void, zorvekPageLogLine, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (Module.zorvekLogLine)
        Module.zorvekLogLine(level, text);
    else
        console.log(text);
});
#endif

namespace engine {

void PageConsole::attach() {
#ifdef __EMSCRIPTEN__
    static bool attached = false;
    if (attached) return;
    attached = true;
    Log::setStderr(false);
    Log::attach([](Log::Level level, std::string_view line) {
        const std::string text(line);
        zorvekPageLogLine(static_cast<int>(level), text.c_str());
    });
#endif
}

} // namespace engine
