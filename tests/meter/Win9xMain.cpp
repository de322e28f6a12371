// The 9x suite runs in a process that Wine tells it is Windows 98.
#include "tests/support/Process.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    int exitCode = 0;
    if (testsupport::RelaunchAsWin9x(&exitCode)) return exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
