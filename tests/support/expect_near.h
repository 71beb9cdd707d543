#pragma once
// One comparison of vectors within a tolerance for every test: a failure
// names each axis that is off and the line of the call, with `what` beside.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/math/vector3.h"

namespace eng::test {

inline void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-5f,
                       std::string_view what = {},
                       // The caller's place (both compilers fill these in; clang 14
                       // has no std::source_location yet).
                       const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  const float axes[3][2] = {{got.x, want.x}, {got.y, want.y}, {got.z, want.z}};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(axes[i][0] - axes[i][1]) <= tolerance) continue;  // NaN fails too
    ADD_FAILURE_AT(file, line) << "xyz"[i] << " is " << axes[i][0] << ", expected " << axes[i][1]
                               << " within " << tolerance << (what.empty() ? "" : " (") << what
                               << (what.empty() ? "" : ")");
  }
}

}  // namespace eng::test
