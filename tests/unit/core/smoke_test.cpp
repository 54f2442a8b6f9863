/*
 * Builds a plain engine, installs the fakes and checks that Construct() succeeds with them.
 */
#include <gtest/gtest.h>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

class Smoke : public quor::Lumenforge {};

TEST(Smoke, ConstructsWithFakes) {
    Smoke e;
    auto f = lftest::InstallFakes();
    EXPECT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
    EXPECT_NE(f.platform, nullptr);
}

} // namespace
