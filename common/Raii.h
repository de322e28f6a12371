// Move-only owners for every Win32 handle kind the plug-ins hold, built on one
// template so that a handle cannot be copied, leaked or freed twice by accident.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <utility>

namespace common {

template <typename T, typename Close, T Invalid = T{}>
class UniqueAny {
public:
    using Handle = T;

    UniqueAny() = default;
    explicit UniqueAny(T value) : value_(value) {}
    ~UniqueAny() { reset(); }

    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Invalid; }

    void reset(T value = Invalid) {
        T old = value_;
        value_ = value;
        if (old != Invalid) Close{}(old);
    }
    T release() {
        T old = value_;
        value_ = Invalid;
        return old;
    }
    // For out-parameters: the old handle is released before the callee writes.
    T* put() {
        reset();
        return &value_;
    }

private:
    T value_ = Invalid;
};

struct DeleteGdiObject { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct DeleteDc { void operator()(HDC h) const { DeleteDC(h); } };
struct CloseRegKey { void operator()(HKEY h) const { RegCloseKey(h); } };
struct FreeModule { void operator()(HMODULE h) const { FreeLibrary(h); } };
struct CloseKernelHandle { void operator()(HANDLE h) const { CloseHandle(h); } };
struct Unhook { void operator()(HHOOK h) const { UnhookWindowsHookEx(h); } };
struct KillThreadTimer { void operator()(UINT_PTR id) const { KillTimer(nullptr, id); } };
struct FreePidl { void operator()(LPITEMIDLIST p) const { CoTaskMemFree(p); } };
struct DestroyWindowHandle { void operator()(HWND h) const { DestroyWindow(h); } };
struct DestroyMenuHandle { void operator()(HMENU h) const { DestroyMenu(h); } };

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
using UniquePidl = UniqueAny<LPITEMIDLIST, FreePidl>;
using UniqueWindow = UniqueAny<HWND, DestroyWindowHandle>;
using UniqueMenu = UniqueAny<HMENU, DestroyMenuHandle>;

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

}  // namespace common
