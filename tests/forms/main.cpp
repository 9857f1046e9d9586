#include "vcl/vclinit.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Test discovery runs this binary without the test's environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    vcl::InitPlatform(argc, argv);
    const int result = RUN_ALL_TESTS();
    vcl::DonePlatform();
    return result;
}
