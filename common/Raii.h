// Move-only owners for every Win32 handle kind the plug-ins hold, built on one
// template so that a handle cannot be copied, leaked or freed twice by accident.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace common {

// An owner of one handle, described by its traits:
//   using Handle = ...;              the handle type
//   static Handle Invalid();         the value that holds nothing
//   void close(Handle) const;        gives the handle back
// A traits object may carry what its close needs (a window DC goes back to
// its window); it travels with the handle through moves.
template <typename Traits>
class UniqueAnyT : private Traits {
public:
    using Handle = typename Traits::Handle;

    UniqueAnyT() = default;
    explicit UniqueAnyT(Handle value, Traits traits = Traits{})
        : Traits(std::move(traits)), value_(value) {}
    ~UniqueAnyT() { reset(); }

    UniqueAnyT(const UniqueAnyT&) = delete;
    UniqueAnyT& operator=(const UniqueAnyT&) = delete;
    UniqueAnyT(UniqueAnyT&& other) noexcept
        : Traits(static_cast<Traits&&>(other)), value_(other.release()) {}
    UniqueAnyT& operator=(UniqueAnyT&& other) noexcept {
        if (this != &other) {
            reset();
            static_cast<Traits&>(*this) = static_cast<Traits&&>(other);
            value_ = other.release();
        }
        return *this;
    }

    Handle get() const { return value_; }
    explicit operator bool() const { return value_ != Traits::Invalid(); }
    const Traits& traits() const { return *this; }

    void reset(Handle value = Traits::Invalid()) {
        const Handle old = value_;
        value_ = value;
        if (old != Traits::Invalid()) Traits::close(old);
    }
    Handle release() {
        const Handle old = value_;
        value_ = Traits::Invalid();
        return old;
    }
    // For out-parameters: the old handle is released before the callee writes.
    Handle* put() {
        reset();
        return &value_;
    }

private:
    Handle value_ = Traits::Invalid();
};

// The usual case: a handle that holds nothing when null (or another
// constant), closed by a stateless function object.
template <typename T, typename Close, T InvalidValue = T{}>
struct HandleTraits {
    using Handle = T;
    static constexpr T Invalid() { return InvalidValue; }
    void close(T value) const { Close{}(value); }
};
template <typename T, typename Close, T InvalidValue = T{}>
using UniqueAny = UniqueAnyT<HandleTraits<T, Close, InvalidValue>>;

struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteDc {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct CloseRegKey {
    void operator()(HKEY h) const { RegCloseKey(h); }
};
struct FreeModule {
    void operator()(HMODULE h) const { FreeLibrary(h); }
};
struct CloseKernelHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct Unhook {
    void operator()(HHOOK h) const { UnhookWindowsHookEx(h); }
};
struct KillThreadTimer {
    void operator()(UINT_PTR id) const { KillTimer(nullptr, id); }
};
struct DestroyWindowHandle {
    void operator()(HWND h) const { DestroyWindow(h); }
};
struct DestroyMenuHandle {
    void operator()(HMENU h) const { DestroyMenu(h); }
};

using UniqueBrush = UniqueAny<HBRUSH, DeleteGdiObject>;
using UniquePen = UniqueAny<HPEN, DeleteGdiObject>;
using UniqueBitmap = UniqueAny<HBITMAP, DeleteGdiObject>;
using UniqueFont = UniqueAny<HFONT, DeleteGdiObject>;
using UniqueDc = UniqueAny<HDC, DeleteDc>;
using UniqueHKey = UniqueAny<HKEY, CloseRegKey>;
using UniqueModule = UniqueAny<HMODULE, FreeModule>;
using UniqueHandle = UniqueAny<HANDLE, CloseKernelHandle>;
using UniqueHook = UniqueAny<HHOOK, Unhook>;
using UniqueThreadTimer = UniqueAny<UINT_PTR, KillThreadTimer>;
using UniqueWindow = UniqueAny<HWND, DestroyWindowHandle>;
using UniqueMenu = UniqueAny<HMENU, DestroyMenuHandle>;

// CreateFileA answers INVALID_HANDLE_VALUE, not null, when it fails.
struct FileTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    void close(HANDLE file) const { CloseHandle(file); }
};
using UniqueFile = UniqueAnyT<FileTraits>;

// A FindFirstFileA search, ended by FindClose.
struct FindTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    void close(HANDLE search) const { FindClose(search); }
};
using UniqueFind = UniqueAnyT<FindTraits>;

// A DC from GetDC, released to the window it came from (null: the screen).
struct WindowDcTraits {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    void close(HDC dc) const { ReleaseDC(window, dc); }
    HWND window = nullptr;
};
using UniqueWindowDc = UniqueAnyT<WindowDcTraits>;
inline UniqueWindowDc GetWindowDc(HWND window) {
    return UniqueWindowDc(GetDC(window), WindowDcTraits{window});
}

// A block handed out by a COM allocator, given back to that same one (the
// shell's, say, which need not be the task allocator). The allocator is
// borrowed: whoever obtained it keeps it alive longer than the block.
template <typename T>
struct AllocatedTraits {
    using Handle = T*;
    static Handle Invalid() { return nullptr; }
    void close(T* block) const { allocator->Free(block); }
    IMalloc* allocator = nullptr;
};
template <typename T>
using UniqueAllocated = UniqueAnyT<AllocatedTraits<T>>;

// A COM interface pointer: one reference, released on destruction.
template <typename I>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    I** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    I* p_ = nullptr;
};

// Selects an object into a DC for the guard's lifetime and puts the previous
// one back, so that the DC can never be left holding an object we delete.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectGuard() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// COM on the calling thread for the scope's lifetime, in a single-threaded
// apartment. A thread already in another apartment keeps it: COM is still
// usable there, and only a successful initialisation is undone.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

}  // namespace common
