#pragma once

// A scratch file name of this test process's own: ctest runs the tests of
// one program side by side, each in its own process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lftest {

inline std::string ScratchPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

} // namespace lftest
