// The dialog suite's program is also the stand-in web browser of its own
// website test (UrlRecorder).
#include "tests/meter/UrlRecorder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (metertest::UrlRecorder::RecordIfAsked(argc, argv)) return 0;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
