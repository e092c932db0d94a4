/*
 * Reports a failed check to the log and stderr, then ends the process.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void assertFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    Log::write("assertion failed: ", condition, " (", message, ") at ", file, ":", line);
    // The views need not end in a null character, so their lengths are passed along.
    std::fprintf(stderr, "assertion failed: %.*s (%.*s) at %s:%d\n", static_cast<int>(condition.size()),
                 condition.data(), static_cast<int>(message.size()), message.data(), file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
