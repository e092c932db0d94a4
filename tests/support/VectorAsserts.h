#pragma once
// Component-wise closeness of vectors, reporting which component is off.
#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void expectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x of " << actual;
    EXPECT_NEAR(actual.y, expected.y, eps) << "y of " << actual;
    EXPECT_NEAR(actual.z, expected.z, eps) << "z of " << actual;
}

} // namespace testsupport
