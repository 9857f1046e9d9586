// The main of every in-process test binary: one Qt application on the offscreen platform for the
// whole binary, and an application in its first state at the start of every test.
#include "forms_testing.h"
#include "vcl/vclinit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// Every test starts with an application in its first state, whatever the one before left.
class TResetBetweenTests final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& /*Info*/) override { vcl::testing::ResetApplication(); }
};

// Every test has a deadline for the loops it runs, also one that enters a loop only by mistake (a
// click on the wrong button opens a modal view): past it the test fails and its loops end, where
// it would hang until the run's time-out. A test that runs loops on purpose arms a shorter one of
// its own, which says what did not end.
class TDeadlinePerTest final : public ::testing::EmptyTestEventListener {
    static constexpr int Milliseconds = 30000;
    void OnTestStart(const ::testing::TestInfo& /*Info*/) override {
        FDeadline = std::make_unique<vcl::testing::TDeadline>(Milliseconds, [] {
            ADD_FAILURE() << "the test's deadline passed in a loop (" << Milliseconds
                          << " ms); the loop was ended";
        });
    }
    void OnTestEnd(const ::testing::TestInfo& /*Info*/) override { FDeadline.reset(); }
    std::unique_ptr<vcl::testing::TDeadline> FDeadline;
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new TDeadlinePerTest);
    const int result = RUN_ALL_TESTS();
    vcl::DonePlatform();
    return result;
}
