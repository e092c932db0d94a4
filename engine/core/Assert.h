#pragma once
// ZV_ASSERT(condition, message): a check for misuse by the program itself (never for bad input
// from files or players, which gets a clear message instead). On in development builds and tests,
// compiled out in release (NDEBUG). A failed check writes the condition, the message and the place
// to the debug log and to stderr, then aborts, so the fault is seen where it happens.
#include <string_view>

namespace engine {

// Reports a failed check and aborts. Never returns.
[[noreturn]] void assertFailed(std::string_view condition, std::string_view message, const char* file,
                               int line);

} // namespace engine

#ifdef NDEBUG
#define ZV_ASSERT(condition, message) ((void)0)
#else
#define ZV_ASSERT(condition, message)                                                                        \
    ((condition) ? (void)0 : ::engine::assertFailed(#condition, message, __FILE__, __LINE__))
#endif
