// Windows bitmap files read with every size checked against the file, so a
// damaged theme file is refused (or, compressed, cut) instead of read past its end.
#pragma once

#include "common/Raii.h"

#include <cstdint>
#include <string_view>

namespace formkit {

// A DIB section holding the file's pixels, or an empty owner when the file is
// missing, not a plain file, or not a bitmap of 1, 4, 8, 16, 24 or 32 bits,
// uncompressed (or bit fields) with sizes that fit the file, or run-length
// compressed (RLE8, RLE4), whose damaged runs yield what was decoded before.
// A path beyond the system's limit, a file or decoded pixels beyond 64 MB,
// or memory that cannot be had for the file, gives an empty owner too.
common::UniqueBitmap ReadBitmapFile(std::string_view path);
// The same, also giving the number of pixel steps the run-length decoder
// took (0 for an uncompressed file): the work a hostile file can cause.
common::UniqueBitmap ReadBitmapFile(std::string_view path, uint64_t* pixelSteps);

}  // namespace formkit
