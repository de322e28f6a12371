// The contract between Tesselon and every plug-in: the record it passes, the
// entry-point signatures, and the messages a plug-in posts back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace host {

// Tesselon's record. It is seven 32-bit words in both builds, so the 64-bit
// test build carries window and DC handles as 32-bit words too; Windows keeps
// those handles 32-bit significant, which makes the round trip lossless.
struct HostObject {
    int32_t id;
    int32_t unused;
    int32_t tag;
    uint32_t window;
    int32_t width;
    int32_t height;
    uint32_t dc;
};
static_assert(sizeof(HostObject) == 28, "HostObject is seven 32-bit words");
static_assert(offsetof(HostObject, tag) == 8, "tag is word 2");
static_assert(offsetof(HostObject, window) == 12, "window is word 3");
static_assert(offsetof(HostObject, width) == 16, "width is word 4");
static_assert(offsetof(HostObject, height) == 20, "height is word 5");
static_assert(offsetof(HostObject, dc) == 24, "dc is word 6");

// Handles cross the contract as 32-bit words; sign extension is what Windows
// itself does when it widens a 32-bit handle value.
template <typename Handle>
Handle HandleFromWord(uint32_t word) {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<int32_t>(word)));
}

template <typename Handle>
uint32_t WordFromHandle(Handle handle) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

constexpr UINT kRedrawRequest = 9998;         // wParam tag, lParam id
constexpr UINT kObjectNotification = 9997;    // wParam code, lParam id
constexpr char kMainWindowName[] = "TSmain";  // both class and window name

constexpr int32_t kKindCommand = 1;  // draws nothing, has TSCommand
constexpr int32_t kKindDrawn = 2;    // has TSDrawMsg and TSGetObjectSize

// Posts to Tesselon's main window, found anew on every call. When there is
// no such window nothing is posted: PostMessage to NULL would land in the
// calling thread's own queue.
inline bool PostToHost(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND mainWindow = FindWindowA(kMainWindowName, kMainWindowName);
    if (mainWindow == nullptr) return false;
    return PostMessageA(mainWindow, message, wParam, lParam) != FALSE;
}

inline bool PostRedrawRequest(int32_t tag, int32_t id) {
    return PostToHost(kRedrawRequest, static_cast<WPARAM>(static_cast<uint32_t>(tag)),
                      static_cast<LPARAM>(id));
}

// Entry-point signatures. Results are 32-bit; pointers are native.
using TSGetPluginInfoFn = int32_t(WINAPI*)(int32_t* blockSize, const char** description, int32_t* kind);
using TSDefaultFn = int32_t(WINAPI*)(void* unused, void* block);
using TSObjectFn = int32_t(WINAPI*)(HostObject* object,
                                    void* block);  // Init, Uninit, DrawMsg, GetObjectSize
using TSConfigFn = int32_t(WINAPI*)(HostObject* object, void* block, HWND owner);
using TSCommandFn = int32_t(WINAPI*)(void* first, void* second);

}  // namespace host
