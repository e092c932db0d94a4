// Test entry point: the debug log stays off stderr unless ZORVEK_TEST_LOG is set, so test output
// shows only what fails.
#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const char* show = std::getenv("ZORVEK_TEST_LOG");
    engine::Log::setStderr(show && *show);
    return RUN_ALL_TESTS();
}
