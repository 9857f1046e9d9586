// The main of every in-process test binary: one Qt application on the offscreen platform for the
// whole binary, and an application in its first state at the start of every test.
#include "forms_testing.h"
#include "vcl/vclinit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Every test starts with an application in its first state, whatever the one before left.
class TResetBetweenTests final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& /*Info*/) override { vcl::testing::ResetApplication(); }
};
} // namespace

int main(int argc, char** argv) {
    // Test discovery runs this binary without the test's environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (the build's discovery of them) needs no platform.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // One platform for the whole binary: tests that need no window do not notice it.
    vcl::InitPlatform(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TResetBetweenTests);
    const int result = RUN_ALL_TESTS();
    vcl::DonePlatform();
    return result;
}
