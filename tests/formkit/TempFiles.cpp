/*
 * Builds bitmap files in memory and writes them to a folder that lives as long as its TempFolder
 * object. BitmapBytes composes a file from front to back with Put16 and Put32, which append, while
 * Store16 and Store32 overwrite bytes that already exist, so a test can alter a finished image
 * before TempFolder::write saves it.
 */
#include "tests/formkit/TempFiles.h"

#include "tests/support/Files.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace formkittest {

namespace {

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

void Store32(std::string& bytes, size_t at, uint32_t value) {
    // Indexing does not lengthen the string: at + 4 must not exceed its size.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void Store16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

TempFolder::TempFolder() {
    char base[MAX_PATH + 1];
    GetTempPathA(sizeof base, base);
    static int counter = 0;
    // The process id keeps concurrent runs apart, the counter the folders of one run. GetTempPathA
    // ends its path with a backslash.
    root_ = std::string(base) + "formkit-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    CreateDirectoryA(root_.c_str(), nullptr);
}

TempFolder::~TempFolder() { testsupport::RemoveTree(root_); }

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string BitmapBytes(int width, int height, const std::function<COLORREF(int, int)>& pixel) {
    const int stride = (width * 3 + 3) & ~3;
    std::string out;
    out += "BM";
    Put32(out, 54 + stride * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    // The last row goes first, as a positive height requires.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            out.push_back(static_cast<char>(GetBValue(c)));
            out.push_back(static_cast<char>(GetGValue(c)));
            out.push_back(static_cast<char>(GetRValue(c)));
        }
        out.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    return out;
}

}  // namespace formkittest
