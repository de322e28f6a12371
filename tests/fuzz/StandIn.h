// The stand-in's side of the few Windows calls the bitmap reader makes: one
// file, whose bytes the fuzz target gives, and a GDI that reads what it is
// handed as GDI does, so that the sanitizers see every byte read or written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzztest {

// The file's name and contents until the next call; any other name is missing.
constexpr const char* kFileName = "theme.bmp";
void SetFile(const uint8_t* data, size_t size);

// What is open or alive now (files, bitmaps), and the most pixel bytes one
// CreateDIBSection was asked for since the last SetFile.
int OpenFiles();
int LiveBitmaps();
uint64_t LargestBitmapBytes();

}  // namespace fuzztest
