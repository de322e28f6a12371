// Files the form layer's suites read: a private folder and bitmap files.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace formkittest {

// A fresh folder under the temporary directory, removed with its files.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return root_ + "\\" + name; }
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string root_;
};

// A 24-bit bottom-up bitmap file; pixel(x, y) gives each colour (0x00BBGGRR).
std::string BitmapBytes(int width, int height, const std::function<COLORREF(int, int)>& pixel);

// Overwrite a little-endian field of a file image in place: how the suites
// give a bitmap file the header field they want to try.
void Store32(std::string& bytes, size_t at, uint32_t value);
void Store16(std::string& bytes, size_t at, uint16_t value);

}  // namespace formkittest
