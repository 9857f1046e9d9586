// The main of every in-process test binary: one Qt application on the offscreen platform for the
// whole binary, and an application in its first state at the start of every test.
#include "forms_testing.h"
#include "vcl/vclinit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
// Qt's offscreen screen is 800 by 800 unless a configuration file says otherwise. The layer keeps
// every window inside its screen, and the system's main window (870 by 637 at 264, 156) fits on a
// desktop's screen but not on that one: the tests get the whole-program tests' screen, 1280 by
// 1024, with the offscreen platform's other defaults. Returns the file to remove once the
// platform has read it, or an empty string.
std::string UseDesktopSizedScreen() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::strcmp(platform, "offscreen") != 0)
        return {};
    char path[] = "/tmp/appshell-offscreen-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    FILE* file = fdopen(fd, "w");
    if (file == nullptr)
        return {};
    std::fputs(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
               R"({"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
               file);
    std::fclose(file);
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + path).c_str(), 1);
    return path;
}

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
    const std::string screen = UseDesktopSizedScreen();
    vcl::InitPlatform(argc, argv);
    if (!screen.empty())
        std::remove(screen.c_str());
    ::testing::UnitTest::GetInstance()->listeners().Append(new TResetBetweenTests);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TDeadlinePerTest);
    const int result = RUN_ALL_TESTS();
    vcl::DonePlatform();
    return result;
}
