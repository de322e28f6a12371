// The few pieces of the Windows headers that the bitmap reader and the
// common headers it includes name, for a native build: types and structs
// of the same layout as Windows', and the functions as declarations. Only
// those the reader calls are defined (StandIn.cpp); the others are named by
// inline code that the reader never uses, so they need no body.
#pragma once

#include <cstdint>

#define WINAPI

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using UINT_PTR = uintptr_t;
using BOOL = int;
using HRESULT = LONG;
using HANDLE = void*;
using HGDIOBJ = void*;
using COLORREF = DWORD;

// Distinct handle types, as a strict Windows build has them.
#define TS_STAND_IN_HANDLE(name) \
    struct name##__;             \
    using name = name##__*
TS_STAND_IN_HANDLE(HBITMAP);
TS_STAND_IN_HANDLE(HBRUSH);
TS_STAND_IN_HANDLE(HPEN);
TS_STAND_IN_HANDLE(HFONT);
TS_STAND_IN_HANDLE(HDC);
TS_STAND_IN_HANDLE(HKEY);
TS_STAND_IN_HANDLE(HMODULE);
TS_STAND_IN_HANDLE(HHOOK);
TS_STAND_IN_HANDLE(HWND);
TS_STAND_IN_HANDLE(HMENU);
#undef TS_STAND_IN_HANDLE

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define BI_RGB 0u
#define BI_RLE8 1u
#define BI_RLE4 2u
#define BI_BITFIELDS 3u
#define DIB_RGB_COLORS 0u
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106u))
#define COINIT_APARTMENTTHREADED 0x2

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "Windows' layout");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct IMalloc {
    virtual void Free(void* block) = 0;
};

// What the reader calls (StandIn.cpp).
HANDLE CreateFileA(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
BOOL CloseHandle(HANDLE handle);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
BOOL DeleteObject(HGDIOBJ object);

// Named by the common headers' other owners and guards only.
BOOL DeleteDC(HDC dc);
LONG RegCloseKey(HKEY key);
BOOL FreeLibrary(HMODULE module);
BOOL UnhookWindowsHookEx(HHOOK hook);
BOOL KillTimer(HWND window, UINT_PTR id);
BOOL DestroyWindow(HWND window);
BOOL DestroyMenu(HMENU menu);
BOOL FindClose(HANDLE search);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
