// libFuzzer's entry for the theme bitmap reader: each input is the file. Beside
// what the sanitizers catch, every input must leave no file open and no bitmap
// alive, cost at most 64 MB of pixels, and take run-length steps bounded by
// the picture and the data rather than by what the runs claim.
#include "formkit/BitmapFile.h"
#include "tests/fuzz/StandIn.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kMaxPixelBytes = 64u * 1024 * 1024;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "bitmap reader: %s\n", what);
    std::abort();
}

int32_t Int32At(const uint8_t* data, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, data + at, sizeof value);
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzztest::SetFile(data, size);
    uint64_t steps = 0;
    formkit::ReadBitmapFile(fuzztest::kFileName, &steps).reset();
    Check(fuzztest::OpenFiles() == 0, "the file was left open");
    Check(fuzztest::LiveBitmaps() == 0, "a bitmap was left alive");
    Check(fuzztest::LargestBitmapBytes() <= kMaxPixelBytes, "a bitmap of more than 64 MB was asked for");
    if (steps > 0) {
        // Only run-length data takes steps, and only after an info header
        // (at 14) of positive sides was accepted.
        Check(size >= 26, "steps without a header");
        const int64_t width = Int32At(data, 18), height = Int32At(data, 22);
        Check(width > 0 && height > 0, "steps for a picture of no size");
        // Encoded runs are cut at the row end, so a row costs at most its
        // width; an absolute run costs at most two pixels a byte of data.
        Check(steps <= static_cast<uint64_t>(width * height) + 2 * size,
              "more run-length steps than the picture and the data allow");
    }
    return 0;
}
