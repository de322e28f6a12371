/*
 * Builds the surroundings a slider test runs in: bitmap files in a temporary theme folder, a
 * registry value naming a directory, and real mouse input aimed at test windows. The folder and
 * the registry key live as long as the objects that made them. Mouse input goes out through the
 * system and comes back to PlainWindowProc, which records it in the shared seen; the senders note
 * a count beforehand and wait until it has grown. A Desk must therefore exist on the calling
 * thread before MoveCursor, PressLeft or ReleaseLeft is used.
 */
#include "tests/slider/SliderTestSupport.h"

#include "common/Raii.h"
#include "host/HostContract.h"
#include "tests/support/Deadline.h"
#include "tests/support/Files.h"

#include <atomic>
#include <cstring>
#include <fstream>

namespace slidertest {

namespace {

constexpr char kHostKey[] = "Software\\Halvane\\Tesselon";

// Lowest byte first: the value 54 in 4 bytes becomes 54, 0, 0, 0. Bits above the given number of
// bytes are dropped.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Opened for writing, made first when missing; empty when that fails.
common::UniqueHKey CreateHostKey() {
    common::UniqueHKey key;
    RegCreateKeyExA(HKEY_CURRENT_USER, kHostKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr);
    return key;
}

// The event carries no position, so the button acts wherever the cursor is; MoveCursor chooses the
// window beforehand.
void SendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// What the desk's windows received, on the thread that runs them.
struct SeenInput {
    long moves = 0;
    POINT lastMove{};  // on the screen
    long leftPresses = 0;
    UINT lastLeftPress = 0;
    long leftReleases = 0;
    HWND lastWindow = nullptr;  // the last to receive any of them
    long markersPosted = 0;
    long markerHandled = 0;
};
// One record for all desks. The counts only grow and are not reset between tests, so a waiter
// compares with a value it read before sending.
SeenInput seen;

// Waits until the input has arrived, then until what the thread's hooks
// posted on seeing it (a redraw request to "TSmain") is dispatched too:
// posted messages come out of the queue before input, in the order they
// were posted, so a marker posted now comes out after them.
void WaitForInput(const char* what, const std::function<bool()>& arrived) {
    // Once the input has arrived, lastWindow is the window that took it, so the marker below goes
    // to a live window of this thread.
    if (!testsupport::WaitFor(what, arrived)) return;
    // Each wait has its own number, so a marker left over from an earlier wait is smaller and
    // cannot end this one.
    const long marker = ++seen.markersPosted;
    PostMessageA(seen.lastWindow, WM_APP, static_cast<WPARAM>(marker), 0);
    testsupport::WaitFor("the messages posted while the input was handled",
                         [&] { return seen.markerHandled >= marker; });
}

}  // namespace

ThemeFolder::ThemeFolder() {
    static std::atomic<int> counter{0};
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id separates test runs that overlap and the counter separates folders within one
    // run. An ended process's id can come round again, hence the removal before the folder is
    // made.
    root_ = std::string(temp) + "sliderra-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter++);
    testsupport::RemoveTree(root_);
    // CreateDirectoryA makes one level at a time, so the root has to come before CurrentTheme.
    CreateDirectoryA(root_.c_str(), nullptr);
    CreateDirectoryA((root_ + "\\CurrentTheme").c_str(), nullptr);
}

ThemeFolder::~ThemeFolder() { testsupport::RemoveTree(root_); }

void ThemeFolder::writeBitmap(const std::string& name, int width, int height,
                              const std::function<COLORREF(int, int)>& pixel) const {
    WriteBitmapFile(themePath(name), width, height, pixel);
}

void ThemeFolder::writeSolidBitmap(const std::string& name, int width, int height,
                                   COLORREF colour) const {
    writeBitmap(name, width, height, [colour](int, int) { return colour; });
}

void ThemeFolder::writeFileAtRoot(const std::string& relative, const std::string& bytes) const {
    // The stream makes no folders: the directory part of the relative path must exist already.
    std::ofstream(root_ + "\\" + relative, std::ios::binary) << bytes;
}

void WriteBitmapFile(const std::string& path, int width, int height,
                     const std::function<COLORREF(int, int)>& pixel) {
    // Rows in a bitmap file are padded to a multiple of 4 bytes. Width 2 needs 6 bytes, and (6 +
    // 3) & ~3 gives 8; width 4 needs 12 and stays 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes in all. A 2
    // x 2 bitmap has 2 rows of 8 bytes, so its file size is 70.
    PutLittleEndian(file, 54 + imageBytes, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 54, 4);
    PutLittleEndian(file, 40, 4);  // BITMAPINFOHEADER
    PutLittleEndian(file, static_cast<uint32_t>(width), 4);
    PutLittleEndian(file, static_cast<uint32_t>(height), 4);  // bottom-up
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 24, 2);
    PutLittleEndian(file, BI_RGB, 4);
    PutLittleEndian(file, imageBytes, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0, 4);
    // A positive height means the bottom row is stored first, so the rows are written backwards
    // and pixel's y = 0 is still the top of the picture.
    for (int row = height - 1; row >= 0; --row) {
        const size_t start = file.size();
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = pixel(x, row);
            // 24-bit pixels are stored blue, green, red, the reverse of the order in RGB().
            file.push_back(GetBValue(colour));
            file.push_back(GetGValue(colour));
            file.push_back(GetRValue(colour));
        }
        while (file.size() - start < rowBytes) file.push_back(0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

HostDirectoryValue::HostDirectoryValue(const std::string& bytes, DWORD type) {
    const common::UniqueHKey key = CreateHostKey();
    RegSetValueExA(key.get(), "Directory", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size() + 1));
}

HostDirectoryValue::HostDirectoryValue() {
    // Deleting first gets rid of a Directory value left in the key, which creating an existing key
    // would keep.
    DeleteHostKey();
    CreateHostKey();
}

HostDirectoryValue::~HostDirectoryValue() { DeleteHostKey(); }

void DeleteHostKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kHostKey); }

void SetName(char (&field)[slider::kNameFieldSize], const std::string& name) {
    std::memset(field, 0, sizeof field);
    // A name that fills the field or is longer is cut to its size and gets no terminator; an
    // 8-letter name is followed by 23 NULs.
    std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
}

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // nothing to see; keep the desk cheap
    case WM_APP: seen.markerHandled = static_cast<long>(wParam); return 0;
    case WM_MOUSEMOVE: {
        // The coordinates are signed 16-bit values: 0xFFFB is -5, left of or above the client
        // area, and would read as 65531 without the cast.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        seen.lastMove = at;
        ++seen.moves;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        seen.lastLeftPress = message;
        ++seen.leftPresses;
        break;
    case WM_LBUTTONUP: ++seen.leftReleases; break;
    // Other messages leave before lastWindow is set, so it names only windows that received mouse
    // input.
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
    seen.lastWindow = window;
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* RegisterDeskClass() {
    static const char kClass[] = "SliderTestDesk";
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass{};
        // Without this style the second press of a double-click would arrive as a plain
        // WM_LBUTTONDOWN.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    return kClass;
}

}  // namespace

Desk::Desk() {
    desk_ = CreateWindowExA(WS_EX_TOPMOST, RegisterDeskClass(), "desk", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(desk_);
    // Pressed buttons reach the desk only once the system has made it the
    // active window, which takes its own messages.
    testsupport::WaitFor("the desk to become the active window", [this] {
        return GetForegroundWindow() == desk_ && GetActiveWindow() == desk_;
    });
}

Desk::~Desk() {
    // Children go first: destroying the desk would destroy them too and leave stale handles in the
    // list.
    for (HWND child : children_) DestroyWindow(child);
    if (desk_) DestroyWindow(desk_);
}

HWND Desk::addObjectWindow(int x, int y, int width, int height) {
    HWND child = CreateWindowExA(0, RegisterDeskClass(), "object", WS_CHILD | WS_VISIBLE, x, y, width,
                                 height, desk_, nullptr, GetModuleHandleA(nullptr), nullptr);
    children_.push_back(child);
    return child;
}

void MoveCursor(int x, int y) {
    POINT from{}, to{};
    GetCursorPos(&from);
    SetCursorPos(x, y);
    // Where the cursor went: the screen's edges hold it back.
    GetCursorPos(&to);
    // A cursor already at the right edge and sent further right stays put, so no move would arrive
    // to end the wait.
    if (to.x == from.x && to.y == from.y) return;
    const long before = seen.moves;
    WaitForInput("a desk window to see the cursor move", [&] {
        // The position is checked as well as the count, because a move still queued from earlier
        // could raise the count.
        return seen.moves > before && seen.lastMove.x == to.x && seen.lastMove.y == to.y;
    });
}

void PressLeft() {
    const long before = seen.leftPresses;
    SendButton(MOUSEEVENTF_LEFTDOWN);
    WaitForInput("a desk window to see the left button go down",
                 [&] { return seen.leftPresses > before; });
}

void ReleaseLeft() {
    const long before = seen.leftReleases;
    SendButton(MOUSEEVENTF_LEFTUP);
    WaitForInput("a desk window to see the left button come up",
                 [&] { return seen.leftReleases > before; });
}

UINT LastLeftPress() { return seen.lastLeftPress; }

// The old time is read in the initialiser, before the body replaces it.
DoubleClickTime::DoubleClickTime(UINT milliseconds) : previous_(GetDoubleClickTime()) {
    SetDoubleClickTime(milliseconds);
}

DoubleClickTime::~DoubleClickTime() { SetDoubleClickTime(previous_); }

void SendLeftButton(bool down) { SendButton(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); }

void PlausibleBlock(testsupport::GuardedBlock& block, std::mt19937& random) {
    // Every field starts out random, and each line below replaces one only some of the time, so
    // wild values stay in the mix.
    block.randomize(random);
    auto* settings = static_cast<slider::SliderSettings*>(block.data());
    static const char* const names[] = {"<None>", "thumb.bmp",   "back.bmp", "..\\escape.bmp",
                                        "",       "missing.bmp", "<none>",   "C:thumb.bmp"};
    if (random() % 2) settings->width = static_cast<uint16_t>(random() % 300);
    if (random() % 2) settings->height = static_cast<uint16_t>(random() % 300);
    // Gives 0, 1 or 2, where 2 is a type that is neither horizontal nor vertical.
    if (random() % 2) settings->sliderType = static_cast<uint8_t>(random() % 3);
    if (random() % 2) settings->thumbExtent = static_cast<uint16_t>(random() % 40);
    if (random() % 2) settings->slot = static_cast<uint8_t>(random() % 110);
    // Two times in three the name comes from the list; otherwise the random bytes stay, possibly
    // without a NUL.
    if (random() % 3) SetName(settings->thumbBitmap, names[random() % 8]);
    if (random() % 3) SetName(settings->backBitmap, names[random() % 8]);
}

}  // namespace slidertest
