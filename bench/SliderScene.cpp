/*
 * Builds what a slider needs in order to run: theme bitmaps on disk, a registry value that names
 * their folder, and a topmost window in the screen's corner. ThemeSetup's constructor works in
 * stages and leaves at the first failed check, so ready() turns true only once the value is
 * written. Its destructor undoes the stages and uses an empty root_ to tell that no folder was
 * named. ObjectWindow is independent of it and pairs creation and destruction with DrainMessages.
 */
#include "bench/SliderScene.h"

#include "bench/BenchHost.h"
#include "common/Raii.h"

#include <cstdio>
#include <vector>

namespace bench {

namespace {

constexpr char kHostKey[] = "Software\\Halvane\\Tesselon";

// A 24-bit bottom-up bitmap file with a pattern, so stretching does real work.
bool WriteBitmap(const std::string& path, int width, int height, COLORREF a, COLORREF b) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16,
    // while 64 needs exactly 192.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::vector<BYTE> pixels(info.biSizeImage);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ((x / 4 + y / 4) % 2) ? a : b;
            BYTE* p = &pixels[static_cast<size_t>(y * stride + x * 3)];
            // The file format stores blue first, whereas a COLORREF keeps red in its lowest byte.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // Closing comes first in the expression so that it happens even after a failed write; a failed
    // final flush also counts as failure.
    ok = (std::fclose(out) == 0) && ok;
    return ok;
}

}  // namespace

ThemeSetup::ThemeSetup() {
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof temp, temp)) return;
    root_ = std::string(temp) + "tsbench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root_.c_str(), nullptr);
    CreateDirectoryA((root_ + "\\CurrentTheme").c_str(), nullptr);
    if (!WriteBitmap(path(kBackground), 64, 16, RGB(40, 80, 160), RGB(60, 100, 180)) ||
        !WriteBitmap(path(kThumb), 8, 16, RGB(220, 220, 220), RGB(120, 120, 120)))
        return;
    common::UniqueHKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kHostKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return;
    ready_ =
        RegSetValueExA(key.get(), "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(root_.c_str()),
                       static_cast<DWORD>(root_.size() + 1)) == ERROR_SUCCESS;
}

ThemeSetup::~ThemeSetup() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kHostKey);
    if (root_.empty()) return;
    // RemoveDirectoryA takes only empty folders, hence files first, then the inner folder, then
    // the outer.
    DeleteFileA(path(kBackground).c_str());
    DeleteFileA(path(kThumb).c_str());
    RemoveDirectoryA((root_ + "\\CurrentTheme").c_str());
    RemoveDirectoryA(root_.c_str());
}

std::string ThemeSetup::path(const char* name) const { return root_ + "\\CurrentTheme\\" + name; }

ObjectWindow::ObjectWindow(int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TsBenchObject";
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    window_.reset(CreateWindowExA(WS_EX_TOPMOST, "TsBenchObject", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    DrainMessages();
}

ObjectWindow::~ObjectWindow() {
    // Reset by hand, because the member would otherwise be destroyed only after this body, and so
    // after DrainMessages.
    window_.reset();
    DrainMessages();
}

}  // namespace bench
