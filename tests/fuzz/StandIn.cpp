// Native stand-ins for the Windows calls of the bitmap reader.
#include "tests/fuzz/StandIn.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Only the pointer is kept, so the input must outlive the reads made from it.
const uint8_t* gData = nullptr;
size_t gSize = 0;
int gOpenFiles = 0;
int gLiveBitmaps = 0;
uint64_t gLargest = 0;

struct OpenFile {
    size_t at = 0;
};
OpenFile gFile;

struct Bitmap {
    void* pixels;
};

}  // namespace

namespace fuzztest {

void SetFile(const uint8_t* data, size_t size) {
    gData = data;
    gSize = size;
    // Only the peak starts again. The counts of open files and live bitmaps carry over from one
    // input to the next.
    gLargest = 0;
}
int OpenFiles() { return gOpenFiles; }
int LiveBitmaps() { return gLiveBitmaps; }
uint64_t LargestBitmapBytes() { return gLargest; }

}  // namespace fuzztest

HANDLE CreateFileA(const char* name, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE) {
    // One file can be open at a time, as there is a single position to keep.
    if (std::strcmp(name, fuzztest::kFileName) != 0 || gOpenFiles > 0) return INVALID_HANDLE_VALUE;
    ++gOpenFiles;
    gFile.at = 0;
    return &gFile;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    if (file != &gFile) return INVALID_FILE_SIZE;
    if (high) *high = 0;
    return static_cast<DWORD>(gSize);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED*) {
    if (file != &gFile) return 0;
    // The position never passes gSize, because each read is cut to what is left. With 30 bytes,
    // position 26 and a count of 40, 4 bytes are copied and the call still succeeds; at the end it
    // succeeds with 0.
    const size_t left = gSize - gFile.at;
    const size_t n = count < left ? count : left;
    if (n > 0) std::memcpy(buffer, gData + gFile.at, n);
    gFile.at += n;
    if (read) *read = static_cast<DWORD>(n);
    return 1;
}

BOOL CloseHandle(HANDLE handle) {
    if (handle != &gFile || gOpenFiles == 0) std::abort();
    --gOpenFiles;
    return 1;
}

// As GDI: the header of biSize bytes, then the colour table it announces
// (the three masks first for bit fields), each byte read; then pixels of
// the size its rows take, which the caller fills through `bits`.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A larger header would be read past the reader's block, a smaller one is not GDI's.
    if (h.biSize != sizeof(BITMAPINFOHEADER)) std::abort();
    if (usage != DIB_RGB_COLORS || section != nullptr || bits == nullptr) return nullptr;
    const WORD depth = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return nullptr;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return nullptr;
    const bool fields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(fields && (depth == 16 || depth == 32))) return nullptr;
    // With no count given, the depth decides: 4 bits mean 16 entries, 24 bits none.
    uint64_t entries = h.biClrUsed != 0 ? h.biClrUsed : depth <= 8 ? 1u << depth : 0;
    if (fields) entries += 3;
    // Volatile keeps the compiler from dropping reads whose sum is not used.
    const volatile uint8_t* table = reinterpret_cast<const uint8_t*>(info->bmiColors);
    uint8_t sum = 0;
    for (uint64_t i = 0; i < entries * sizeof(RGBQUAD); ++i) sum = static_cast<uint8_t>(sum + table[i]);
    (void)sum;

    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so 16 bytes.
    const uint64_t stride = (static_cast<uint64_t>(h.biWidth) * depth + 31) / 32 * 4;
    // Widened before the sign is turned, since the lowest 32-bit height has no positive 32-bit
    // counterpart.
    const uint64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // Cannot wrap: the widest row is 2^33 - 4 bytes and there are at most 2^31 rows.
    const uint64_t size = stride * rows;
    // Noted before the allocation, so a request that then fails counts too.
    if (size > gLargest) gLargest = size;
    if (size > SIZE_MAX) return nullptr;
    auto* bitmap = static_cast<Bitmap*>(std::malloc(sizeof(Bitmap)));
    if (bitmap == nullptr) return nullptr;
    bitmap->pixels = std::calloc(static_cast<size_t>(size), 1);
    if (bitmap->pixels == nullptr) {
        std::free(bitmap);
        return nullptr;
    }
    ++gLiveBitmaps;
    *bits = bitmap->pixels;
    return reinterpret_cast<HBITMAP>(bitmap);
}

BOOL DeleteObject(HGDIOBJ object) {
    auto* bitmap = static_cast<Bitmap*>(object);
    if (bitmap == nullptr || gLiveBitmaps == 0) std::abort();
    std::free(bitmap->pixels);
    std::free(bitmap);
    --gLiveBitmaps;
    return 1;
}
