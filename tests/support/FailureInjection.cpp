#include "tests/support/FailureInjection.h"

#include "common/Lock.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ImportTable.h"
#include "tests/support/PluginLibrary.h"
#include "tests/support/ResourceCounts.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace testsupport {

namespace {

using namespace imports;

// ---- The armed failure --------------------------------------------------

std::atomic<int> armedFamily{-1};
std::atomic<long> callsSeen[5];  // per family, since the last Arm
std::atomic<long> callsToGo{0};
std::atomic<bool> injected{false};
// Guards everything below; never held across a real call. A critical
// section, not std::mutex: the test tree's thread library gives a mutex an
// event the first time two threads meet on it, and the kernel-handle balance
// would take that event for one the plug-in left.
common::CriticalSection recordLock;
std::string injectedFunction;

// Whether this call is the one to fail. Calls of other families pass.
bool Fails(Family family, const char* function) {
    callsSeen[static_cast<int>(family)].fetch_add(1);
    if (armedFamily.load() != static_cast<int>(family)) return false;
    if (callsToGo.fetch_sub(1) != 1) return false;
    injected.store(true);
    if (std::getenv("TS_INJECTION_TRACE")) std::fprintf(stderr, "  failing %s\n", function);
    common::ScopedLock lock(recordLock);
    injectedFunction = function;
    return true;
}

// ---- What the plug-in made ------------------------------------------------

std::vector<HGDIOBJ> gdiObjects;
std::vector<HWND> windows;
std::vector<HHOOK> hooks;
std::vector<UINT_PTR> threadTimers;

template <typename T>
T Noted(std::vector<T>& list, T value) {
    if (value) {
        common::ScopedLock lock(recordLock);
        list.push_back(value);
    }
    return value;
}
HGDIOBJ NotedGdi(HGDIOBJ object) { return Noted(gdiObjects, object); }

template <typename Fn>
Fn As(void* address) {
    return reinterpret_cast<Fn>(address);
}

// ---- Memory ----------------------------------------------------------------

void* NoMemory() {
    errno = ENOMEM;
    return nullptr;
}
void* InjectMalloc(size_t size) {
    return Fails(Family::Memory, "malloc") ? NoMemory() : realMalloc(size);
}
void* InjectCalloc(size_t count, size_t size) {
    return Fails(Family::Memory, "calloc") ? NoMemory() : realCalloc(count, size);
}
void* InjectRealloc(void* block, size_t size) {
    return Fails(Family::Memory, "realloc") ? NoMemory() : realRealloc(block, size);
}
char* InjectStrdup(const char* text) {
    return Fails(Family::Memory, "_strdup") ? static_cast<char*>(NoMemory()) : realStrdup(text);
}
LPVOID WINAPI InjectHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    if (!Fails(Family::Memory, "HeapAlloc")) return realHeapAlloc(heap, flags, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}
LPVOID WINAPI InjectHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
    if (!Fails(Family::Memory, "HeapReAlloc")) return realHeapReAlloc(heap, flags, block, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}
HLOCAL WINAPI InjectLocalAlloc(UINT flags, SIZE_T size) {
    if (!Fails(Family::Memory, "LocalAlloc")) return realLocalAlloc(flags, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}
HGLOBAL WINAPI InjectGlobalAlloc(UINT flags, SIZE_T size) {
    if (!Fails(Family::Memory, "GlobalAlloc")) return realGlobalAlloc(flags, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// ---- GDI and USER objects ------------------------------------------------------

HFONT(WINAPI* realCreateFontA)
(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR);
HBITMAP(WINAPI* realCreateDIBSection)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);
HGDIOBJ(WINAPI* realSelectObject)(HDC, HGDIOBJ);
HWND(WINAPI* realCreateWindowExA)
(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
INT_PTR(WINAPI* realDialogBoxParamA)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
HWND(WINAPI* realCreateDialogParamA)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
UINT_PTR(WINAPI* realSetTimer)(HWND, UINT_PTR, UINT, TIMERPROC);
HHOOK(WINAPI* realSetWindowsHookExA)(int, HOOKPROC, HINSTANCE, DWORD);

template <typename T>
T NoObject() {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return T{};
}

HDC WINAPI InjectCreateCompatibleDC(HDC dc) {
    if (Fails(Family::Objects, "CreateCompatibleDC")) return NoObject<HDC>();
    return static_cast<HDC>(NotedGdi(realCreateCompatibleDC(dc)));
}
HBRUSH WINAPI InjectCreateSolidBrush(COLORREF colour) {
    if (Fails(Family::Objects, "CreateSolidBrush")) return NoObject<HBRUSH>();
    return static_cast<HBRUSH>(NotedGdi(realCreateSolidBrush(colour)));
}
HBRUSH WINAPI InjectCreateBrushIndirect(const LOGBRUSH* brush) {
    if (Fails(Family::Objects, "CreateBrushIndirect")) return NoObject<HBRUSH>();
    return static_cast<HBRUSH>(NotedGdi(realCreateBrushIndirect(brush)));
}
HPEN WINAPI InjectCreatePen(int style, int width, COLORREF colour) {
    if (Fails(Family::Objects, "CreatePen")) return NoObject<HPEN>();
    return static_cast<HPEN>(NotedGdi(realCreatePen(style, width, colour)));
}
HFONT WINAPI InjectCreateFontA(int height, int width, int escapement, int orientation, int weight,
                               DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                               DWORD precision, DWORD clip, DWORD quality, DWORD pitch, LPCSTR face) {
    if (Fails(Family::Objects, "CreateFontA")) return NoObject<HFONT>();
    return static_cast<HFONT>(
        NotedGdi(realCreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                 strikeOut, charSet, precision, clip, quality, pitch, face)));
}
HFONT WINAPI InjectCreateFontIndirectA(const LOGFONTA* font) {
    if (Fails(Family::Objects, "CreateFontIndirectA")) return NoObject<HFONT>();
    return static_cast<HFONT>(NotedGdi(realCreateFontIndirectA(font)));
}
HBITMAP WINAPI InjectCreateCompatibleBitmap(HDC dc, int width, int height) {
    if (Fails(Family::Objects, "CreateCompatibleBitmap")) return NoObject<HBITMAP>();
    return static_cast<HBITMAP>(NotedGdi(realCreateCompatibleBitmap(dc, width, height)));
}
HBITMAP WINAPI InjectCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                      HANDLE section, DWORD offset) {
    if (Fails(Family::Objects, "CreateDIBSection")) {
        if (bits) *bits = nullptr;
        return NoObject<HBITMAP>();
    }
    return static_cast<HBITMAP>(NotedGdi(realCreateDIBSection(dc, info, usage, bits, section, offset)));
}
HGDIOBJ WINAPI InjectSelectObject(HDC dc, HGDIOBJ object) {
    if (!Fails(Family::Objects, "SelectObject")) return realSelectObject(dc, object);
    // Regions report their failure with HGDI_ERROR, every other kind with null.
    return GetObjectType(object) == OBJ_REGION ? HGDI_ERROR : nullptr;
}
HWND WINAPI InjectCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                                  int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param) {
    if (Fails(Family::Objects, "CreateWindowExA")) return NoObject<HWND>();
    return Noted(windows, realCreateWindowExA(exStyle, className, title, style, x, y, width, height,
                                              parent, menu, instance, param));
}
INT_PTR WINAPI InjectDialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param) {
    if (!Fails(Family::Objects, "DialogBoxParamA"))
        return realDialogBoxParamA(instance, name, owner, proc, param);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
}
HWND WINAPI InjectCreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param) {
    if (Fails(Family::Objects, "CreateDialogParamA")) return NoObject<HWND>();
    return Noted(windows, realCreateDialogParamA(instance, name, owner, proc, param));
}
UINT_PTR WINAPI InjectSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (Fails(Family::Objects, "SetTimer")) return NoObject<UINT_PTR>();
    const UINT_PTR timer = realSetTimer(window, id, elapse, proc);
    return window ? timer : Noted(threadTimers, timer);
}
HHOOK WINAPI InjectSetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD thread) {
    if (Fails(Family::Objects, "SetWindowsHookExA")) return NoObject<HHOOK>();
    return Noted(hooks, realSetWindowsHookExA(type, proc, module, thread));
}

// ---- Files and registry --------------------------------------------------------

HANDLE(WINAPI* realCreateFileA)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
BOOL(WINAPI* realReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
LONG(WINAPI* realRegOpenKeyExA)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
LONG(WINAPI* realRegQueryValueExA)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);

HANDLE WINAPI InjectCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (!Fails(Family::Files, "CreateFileA"))
        return realCreateFileA(name, access, share, security, disposition, flags, templateFile);
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return INVALID_HANDLE_VALUE;
}
BOOL WINAPI InjectReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                           LPOVERLAPPED overlapped) {
    if (!Fails(Family::Files, "ReadFile")) return realReadFile(file, buffer, size, read, overlapped);
    if (read) *read = 0;
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return FALSE;
}
LONG WINAPI InjectRegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    if (Fails(Family::Files, "RegOpenKeyExA")) return ERROR_OUTOFMEMORY;
    return realRegOpenKeyExA(key, subKey, options, access, result);
}
LONG WINAPI InjectRegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                   LPDWORD size) {
    if (Fails(Family::Files, "RegQueryValueExA")) return ERROR_OUTOFMEMORY;
    return realRegQueryValueExA(key, name, reserved, type, data, size);
}

// ---- Shell and COM ----------------------------------------------------------------
// The bin walk's calls on the shell's objects are methods, not imports: the
// wrappers go into the objects' method tables when the plug-in first gets
// such an object, and stay there for the process (the shell stays loaded).

struct MethodPatch {
    void** table;
    int index;
    void* original;
};
std::vector<MethodPatch> methodPatches;

void* OriginalMethod(void* object, int index) {
    void** table = *static_cast<void***>(object);
    common::ScopedLock lock(recordLock);
    for (const MethodPatch& patch : methodPatches)
        if (patch.table == table && patch.index == index) return patch.original;
    return table[index];
}

void PatchMethod(void* object, int index, void* wrapper) {
    if (!object) return;
    void** table = *static_cast<void***>(object);
    {
        common::ScopedLock lock(recordLock);
        if (table[index] == wrapper) return;
        methodPatches.push_back(MethodPatch{table, index, table[index]});
    }
    WriteImportSlot(&table[index], wrapper);
}

// Places in the method tables (IUnknown's three come first).
constexpr int kNext = 3;          // IEnumIDList::Next
constexpr int kEnumObjects = 4;   // IShellFolder::EnumObjects
constexpr int kBindToObject = 5;  // IShellFolder::BindToObject

HRESULT STDMETHODCALLTYPE InjectNext(IEnumIDList* self, ULONG count, LPITEMIDLIST* items,
                                     ULONG* fetched) {
    if (Fails(Family::Shell, "IEnumIDList::Next")) {
        if (fetched) *fetched = 0;
        return E_OUTOFMEMORY;
    }
    return As<HRESULT(STDMETHODCALLTYPE*)(IEnumIDList*, ULONG, LPITEMIDLIST*, ULONG*)>(
        OriginalMethod(self, kNext))(self, count, items, fetched);
}
HRESULT STDMETHODCALLTYPE InjectEnumObjects(IShellFolder* self, HWND owner, SHCONTF flags,
                                            IEnumIDList** items) {
    if (Fails(Family::Shell, "IShellFolder::EnumObjects")) {
        if (items) *items = nullptr;
        return E_OUTOFMEMORY;
    }
    const HRESULT result = As<HRESULT(STDMETHODCALLTYPE*)(IShellFolder*, HWND, SHCONTF, IEnumIDList**)>(
        OriginalMethod(self, kEnumObjects))(self, owner, flags, items);
    if (SUCCEEDED(result) && items && *items)
        PatchMethod(*items, kNext, reinterpret_cast<void*>(&InjectNext));
    return result;
}
HRESULT STDMETHODCALLTYPE InjectBindToObject(IShellFolder* self, PCUIDLIST_RELATIVE idList,
                                             IBindCtx* context, REFIID iid, void** out) {
    if (Fails(Family::Shell, "IShellFolder::BindToObject")) {
        if (out) *out = nullptr;
        return E_OUTOFMEMORY;
    }
    const HRESULT result =
        As<HRESULT(STDMETHODCALLTYPE*)(IShellFolder*, PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**)>(
            OriginalMethod(self, kBindToObject))(self, idList, context, iid, out);
    if (SUCCEEDED(result) && out && *out && IsEqualIID(iid, IID_IShellFolder))
        PatchMethod(*out, kEnumObjects, reinterpret_cast<void*>(&InjectEnumObjects));
    return result;
}

HRESULT(WINAPI* realSHGetDesktopFolder)(IShellFolder**);
HRESULT(WINAPI* realSHGetSpecialFolderLocation)(HWND, int, LPITEMIDLIST*);
HRESULT(WINAPI* realSHGetMalloc)(IMalloc**);
HRESULT(WINAPI* realSHGetDataFromIDListA)(IShellFolder*, LPCITEMIDLIST, int, void*, int);
HRESULT(WINAPI* realSHEmptyRecycleBinA)(HWND, LPCSTR, DWORD);
HRESULT(WINAPI* realCoInitializeEx)(LPVOID, DWORD);
HRESULT(WINAPI* realCoInitialize)(LPVOID);

HRESULT WINAPI InjectSHGetDesktopFolder(IShellFolder** folder) {
    if (Fails(Family::Shell, "SHGetDesktopFolder")) {
        if (folder) *folder = nullptr;
        return E_OUTOFMEMORY;
    }
    const HRESULT result = realSHGetDesktopFolder(folder);
    if (SUCCEEDED(result) && folder && *folder)
        PatchMethod(*folder, kBindToObject, reinterpret_cast<void*>(&InjectBindToObject));
    return result;
}
HRESULT WINAPI InjectSHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList) {
    if (Fails(Family::Shell, "SHGetSpecialFolderLocation")) {
        if (idList) *idList = nullptr;
        return E_OUTOFMEMORY;
    }
    return realSHGetSpecialFolderLocation(owner, folder, idList);
}
HRESULT WINAPI InjectSHGetMalloc(IMalloc** allocator) {
    if (Fails(Family::Shell, "SHGetMalloc")) {
        if (allocator) *allocator = nullptr;
        return E_OUTOFMEMORY;
    }
    return realSHGetMalloc(allocator);
}
HRESULT WINAPI InjectSHGetDataFromIDListA(IShellFolder* folder, LPCITEMIDLIST item, int format,
                                          void* data, int size) {
    if (Fails(Family::Shell, "SHGetDataFromIDListA")) return E_OUTOFMEMORY;
    return realSHGetDataFromIDListA(folder, item, format, data, size);
}
HRESULT WINAPI InjectSHEmptyRecycleBinA(HWND owner, LPCSTR root, DWORD flags) {
    if (Fails(Family::Shell, "SHEmptyRecycleBinA")) return E_OUTOFMEMORY;
    return realSHEmptyRecycleBinA(owner, root, flags);
}
HRESULT WINAPI InjectCoInitializeEx(LPVOID reserved, DWORD model) {
    if (Fails(Family::Shell, "CoInitializeEx")) return E_OUTOFMEMORY;
    return realCoInitializeEx(reserved, model);
}
HRESULT WINAPI InjectCoInitialize(LPVOID reserved) {
    if (Fails(Family::Shell, "CoInitialize")) return E_OUTOFMEMORY;
    return realCoInitialize(reserved);
}

// ---- Threads and synchronisation ----------------------------------------------------

HANDLE(WINAPI* realCreateThread)
(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
HANDLE(WINAPI* realCreateEventA)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR);

HANDLE WINAPI InjectCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                 LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags, LPDWORD id) {
    if (Fails(Family::Threads, "CreateThread")) return NoObject<HANDLE>();
    return realCreateThread(security, stack, start, param, flags, id);
}
HANDLE WINAPI InjectCreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial,
                                 LPCSTR name) {
    if (Fails(Family::Threads, "CreateEventA")) return NoObject<HANDLE>();
    return realCreateEventA(security, manual, initial, name);
}

// ---- The table ----------------------------------------------------------------------

const testsupport::ImportWrapper* FindWrapper(const char* name) {
    using testsupport::WrapImport;
    static const testsupport::ImportWrapper wrappers[] = {
        WrapImport("malloc", &InjectMalloc, &realMalloc),
        WrapImport("calloc", &InjectCalloc, &realCalloc),
        WrapImport("realloc", &InjectRealloc, &realRealloc),
        WrapImport("_strdup", &InjectStrdup, &realStrdup),
        WrapImport("strdup", &InjectStrdup, &realStrdup),
        WrapImport("HeapAlloc", &InjectHeapAlloc, &realHeapAlloc),
        WrapImport("HeapReAlloc", &InjectHeapReAlloc, &realHeapReAlloc),
        WrapImport("LocalAlloc", &InjectLocalAlloc, &realLocalAlloc),
        WrapImport("GlobalAlloc", &InjectGlobalAlloc, &realGlobalAlloc),
        WrapImport("CreateCompatibleDC", &InjectCreateCompatibleDC, &realCreateCompatibleDC),
        WrapImport("CreateSolidBrush", &InjectCreateSolidBrush, &realCreateSolidBrush),
        WrapImport("CreateBrushIndirect", &InjectCreateBrushIndirect, &realCreateBrushIndirect),
        WrapImport("CreatePen", &InjectCreatePen, &realCreatePen),
        WrapImport("CreateFontA", &InjectCreateFontA, &realCreateFontA),
        WrapImport("CreateFontIndirectA", &InjectCreateFontIndirectA, &realCreateFontIndirectA),
        WrapImport("CreateCompatibleBitmap", &InjectCreateCompatibleBitmap, &realCreateCompatibleBitmap),
        WrapImport("CreateDIBSection", &InjectCreateDIBSection, &realCreateDIBSection),
        WrapImport("SelectObject", &InjectSelectObject, &realSelectObject),
        WrapImport("CreateWindowExA", &InjectCreateWindowExA, &realCreateWindowExA),
        WrapImport("DialogBoxParamA", &InjectDialogBoxParamA, &realDialogBoxParamA),
        WrapImport("CreateDialogParamA", &InjectCreateDialogParamA, &realCreateDialogParamA),
        WrapImport("SetTimer", &InjectSetTimer, &realSetTimer),
        WrapImport("SetWindowsHookExA", &InjectSetWindowsHookExA, &realSetWindowsHookExA),
        WrapImport("CreateFileA", &InjectCreateFileA, &realCreateFileA),
        WrapImport("ReadFile", &InjectReadFile, &realReadFile),
        WrapImport("RegOpenKeyExA", &InjectRegOpenKeyExA, &realRegOpenKeyExA),
        WrapImport("RegQueryValueExA", &InjectRegQueryValueExA, &realRegQueryValueExA),
        WrapImport("SHGetDesktopFolder", &InjectSHGetDesktopFolder, &realSHGetDesktopFolder),
        WrapImport("SHGetSpecialFolderLocation", &InjectSHGetSpecialFolderLocation,
                   &realSHGetSpecialFolderLocation),
        WrapImport("SHGetMalloc", &InjectSHGetMalloc, &realSHGetMalloc),
        WrapImport("SHGetDataFromIDListA", &InjectSHGetDataFromIDListA, &realSHGetDataFromIDListA),
        WrapImport("SHEmptyRecycleBinA", &InjectSHEmptyRecycleBinA, &realSHEmptyRecycleBinA),
        WrapImport("CoInitializeEx", &InjectCoInitializeEx, &realCoInitializeEx),
        WrapImport("CoInitialize", &InjectCoInitialize, &realCoInitialize),
        WrapImport("CreateThread", &InjectCreateThread, &realCreateThread),
        WrapImport("CreateEventA", &InjectCreateEventA, &realCreateEventA),
    };
    return testsupport::FindImportWrapper(wrappers, name);
}

// The 64-bit test build's thread library, linked into the DLL, keeps its
// record of the calling thread (a thread handle, an event, two semaphores)
// when an allocation of its own fails at load. The 32-bit deliverables carry
// no such library and keep the balance for every family.
bool HandleBalanceHolds(Family family) {
#ifdef _WIN64
    return family != Family::Memory;
#else
    (void)family;
    return true;
#endif
}

template <typename T>
void Collect(std::vector<T>& list, std::vector<std::string>& found, const char* kind, bool (*alive)(T)) {
    for (T value : list) {
        if (!alive(value)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%s %p", kind, reinterpret_cast<void*>(value));
        found.push_back(line);
    }
    list.clear();
}

}  // namespace

void ExpectNothingLeftAfter(const InjectionRun& run) {
    SCOPED_TRACE(std::string(FamilyName(run.family)) + " call " + std::to_string(run.n) +
                 (run.function.empty() ? "" : " (" + run.function + ")"));
    DispatchQueued();
    const auto left = injection::Leftovers();
    EXPECT_TRUE(left.empty()) << left.size() << " left behind, first: " << (left.empty() ? "" : left[0]);
    if (!HandleBalanceHolds(run.family)) return;
    const std::vector<HANDLE> now = OpenHandles();
    std::string added;
    for (HANDLE handle : now)
        if (std::find(run.handlesBefore.begin(), run.handlesBefore.end(), handle) ==
            run.handlesBefore.end())
            added += " " + HandleKind(handle);
    EXPECT_EQ(now.size(), run.handlesBefore.size())
        << "kernel handles; new since the family began:" << added;
}

void PrintInjectionRuns(const char* scenario, const std::vector<InjectionRun>& runs) {
    std::printf("%s: %zu runs with a failure\n", scenario, runs.size());
    for (const InjectionRun& run : runs)
        std::printf("  %s #%d %s\n", FamilyName(run.family), run.n, run.function.c_str());
}

const char* FamilyName(Family family) {
    switch (family) {
    case Family::Memory: return "memory";
    case Family::Objects: return "GDI and USER objects";
    case Family::Files: return "files and registry";
    case Family::Shell: return "shell and COM";
    case Family::Threads: return "threads and sync";
    }
    return "?";
}

namespace injection {

void Arm(Family family, int n) {
    Disarm();
    injected.store(false);
    {
        common::ScopedLock lock(recordLock);
        injectedFunction.clear();
    }
    for (auto& calls : callsSeen) calls.store(0);
    callsToGo.store(n);
    armedFamily.store(static_cast<int>(family));
}

void Disarm() { armedFamily.store(-1); }

bool Injected() { return injected.load(); }

long Calls(Family family) { return callsSeen[static_cast<int>(family)].load(); }

std::string InjectedFunction() {
    common::ScopedLock lock(recordLock);
    return injectedFunction;
}

std::vector<std::string> Leftovers() {
    common::ScopedLock lock(recordLock);
    std::vector<std::string> found;
    Collect<HGDIOBJ>(gdiObjects, found, "GDI object", [](HGDIOBJ o) { return GetObjectType(o) != 0; });
    Collect<HWND>(windows, found, "window", [](HWND w) { return IsWindow(w) != FALSE; });
    Collect<HHOOK>(hooks, found, "hook", [](HHOOK h) { return UnhookWindowsHookEx(h) != FALSE; });
    Collect<UINT_PTR>(threadTimers, found, "thread timer",
                      [](UINT_PTR t) { return KillTimer(nullptr, t) != FALSE; });
    return found;
}

void Forget() {
    common::ScopedLock lock(recordLock);
    gdiObjects.clear();
    windows.clear();
    hooks.clear();
    threadTimers.clear();
}

}  // namespace injection

namespace {

HMODULE LoadInjected(const std::string& name) {
    const std::string path = PluginDirectory() + "\\" + name + ".dll";
    return LoadWithImports(path.c_str(), [&](const char* function, void* real) -> void* {
        const testsupport::ImportWrapper* wrapper = FindWrapper(function);
        if (!wrapper) return nullptr;
        *wrapper->real = real;
        return wrapper->wrapper;
    });
}

}  // namespace

InjectedPlugin::InjectedPlugin(const std::string& name)
    : PluginLibrary(LoadInjected(name), &FreeWithImports) {}

bool LoadedElseDisarm(const PluginLibrary& plugin) {
    if (plugin.loaded()) return true;
    injection::Disarm();
    return false;
}

std::vector<InjectionRun> RunWithEachFailure(const std::function<void()>& scenario,
                                             const std::function<void(const InjectionRun&)>& check,
                                             int runsPerFamily, const std::vector<Family>& families) {
    std::vector<InjectionRun> runs;
    // The scenario with the family's call n failing (none for n = 0).
    const auto runWith = [&](Family family, int n) {
        injection::Arm(family, n);
        scenario();
        injection::Disarm();
    };
    // The balance of kernel handles starts after a run that fails nothing:
    // Wine and the test framework make handles of their own once per process
    // and thread, at a DLL's first load and dialog and at the first traced
    // scope (a handle of the calling thread and a mutex). Each family's runs
    // then end with as many handles as the family began with.
    {
        SCOPED_TRACE("the run before the balance");
        runWith(families.front(), 0);
        DispatchQueued();
    }
    for (Family family : families) {
        const DWORD start = GetTickCount();
        int stride = 1;
        if (runsPerFamily > 0) {
            // A run that fails nothing counts the family's calls first.
            runWith(family, 0);
            const long calls = injection::Calls(family);
            stride = static_cast<int>(calls / runsPerFamily + 1);
        }
        std::vector<HANDLE> handlesBefore = OpenHandles();
        int done = 0;
        for (int n = 1;; n += stride) {
            SCOPED_TRACE(std::string(FamilyName(family)) + " call " + std::to_string(n));
            if (std::getenv("TS_INJECTION_TRACE"))
                std::fprintf(stderr, "run %s %d\n", FamilyName(family), n);
            runWith(family, n);
            ++done;
            // Some handles are made once per process at a moment no run
            // chooses: the test tree's thread library gives a lock an event
            // the first time two threads meet on it. Such a handle stays
            // when the same failure is made again from the new count; a
            // plug-in's leak comes back.
            std::vector<HANDLE> handlesAfter = OpenHandles();
            if (HandleBalanceHolds(family) && handlesAfter.size() != handlesBefore.size()) {
                std::printf("%s call %d made again: the run took the kernel handles from %zu to %zu\n",
                            FamilyName(family), n, handlesBefore.size(), handlesAfter.size());
                handlesBefore = std::move(handlesAfter);
                runWith(family, n);
                ++done;
            }
            const bool failed = injection::Injected();
            InjectionRun run{family, n, failed ? injection::InjectedFunction() : std::string(),
                             handlesBefore};
            check(run);
            if (!failed) break;
            runs.push_back(run);
        }
        std::printf("%s: %d runs (every %d. call) in %lu ms\n", FamilyName(family), done, stride,
                    static_cast<unsigned long>(GetTickCount() - start));
        std::fflush(stdout);
    }
    return runs;
}

std::vector<Family> FamiliesBesideThreadLibrary() {
    std::vector<Family> families;
    for (Family family : kFamilies)
#ifdef _WIN64
        if (family != Family::Memory)
#endif
            families.push_back(family);
    return families;
}

int RunsPerFamily(int onTheTestMachine) { return ScaledCount(100) >= 100 ? 0 : onTheTestMachine; }

}  // namespace testsupport
