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
#include <type_traits>
#include <utility>

namespace testsupport {

namespace {

// Every wrapped function has its row in kInjections, below: its name, its
// family and its wrapper, which finds the row by its own address. A wrapper
// calls the system function itself: only the plug-in's import slots point at
// it, so that call reaches the system.

struct Injection {
    const char* name;
    Family family;
    void* wrapper;
};

const Injection* RowOf(void* wrapper);  // below the wrappers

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

// Whether this call of the wrapper's function (self: the wrapper) is the one
// to fail. Calls of other families pass.
template <typename Wrapper>
bool Fails(Wrapper self) {
    const Injection& row = *RowOf(reinterpret_cast<void*>(self));
    callsSeen[static_cast<int>(row.family)].fetch_add(1);
    if (armedFamily.load() != static_cast<int>(row.family)) return false;
    if (callsToGo.fetch_sub(1) != 1) return false;
    injected.store(true);
    if (std::getenv("TS_INJECTION_TRACE")) std::fprintf(stderr, "  failing %s\n", row.name);
    common::ScopedLock lock(recordLock);
    injectedFunction = row.name;
    return true;
}

// ---- What the plug-in made ------------------------------------------------

std::vector<HGDIOBJ> gdiObjects;
std::vector<HWND> windows;
std::vector<HHOOK> hooks;
std::vector<UINT_PTR> threadTimers;

template <typename T, typename Made>
Made Noted(std::vector<T>& list, Made value) {
    if (value) {
        common::ScopedLock lock(recordLock);
        list.push_back(value);
    }
    return value;
}

// What a call that ran out of memory or objects answers: nothing, and the
// last error saying why.
template <typename T>
T NoObject() {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return T{};
}

// The common shapes, for a system function of the WINAPI convention:
// Failing<&CreatePen>::WithNull<&gdiObjects> answers the armed call with
// NoObject, and notes what every other call made in the list, if one is
// given; Failing<&RegOpenKeyExA>::WithCode<ERROR_OUTOFMEMORY> answers it
// with the error code alone.
template <auto function, typename = decltype(function)>
struct Failing;
template <auto function, typename R, typename... A>
struct Failing<function, R(WINAPI*)(A...)> {
    template <auto made = nullptr>
    static R WINAPI WithNull(A... arguments) {
        if (Fails(&WithNull<made>)) return NoObject<R>();
        if constexpr (std::is_null_pointer_v<decltype(made)>) {
            return function(arguments...);
        } else {
            return Noted(*made, function(arguments...));
        }
    }
    template <R code>
    static R WINAPI WithCode(A... arguments) {
        return Fails(&WithCode<code>) ? code : function(arguments...);
    }
};

template <typename Fn>
Fn As(void* address) {
    return reinterpret_cast<Fn>(address);
}

// ---- Memory ----------------------------------------------------------------
// The C runtime's functions are called as directly: the plug-ins and the
// test programs, of both widths and thread models, import them from the one
// msvcrt.dll, so a block allocated here is one the plug-in's own free releases.

void* NoMemory() {
    errno = ENOMEM;
    return nullptr;
}
void* InjectMalloc(size_t size) { return Fails(&InjectMalloc) ? NoMemory() : malloc(size); }
void* InjectCalloc(size_t count, size_t size) {
    return Fails(&InjectCalloc) ? NoMemory() : calloc(count, size);
}
void* InjectRealloc(void* block, size_t size) {
    return Fails(&InjectRealloc) ? NoMemory() : realloc(block, size);
}
char* InjectStrdup(const char* text) {
    return Fails(&InjectStrdup) ? static_cast<char*>(NoMemory()) : _strdup(text);
}

// ---- GDI and USER objects ------------------------------------------------------

HBITMAP WINAPI InjectCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                      HANDLE section, DWORD offset) {
    if (Fails(&InjectCreateDIBSection)) {
        if (bits) *bits = nullptr;
        return NoObject<HBITMAP>();
    }
    return Noted(gdiObjects, CreateDIBSection(dc, info, usage, bits, section, offset));
}
HGDIOBJ WINAPI InjectSelectObject(HDC dc, HGDIOBJ object) {
    if (!Fails(&InjectSelectObject)) return SelectObject(dc, object);
    // Regions report their failure with HGDI_ERROR, every other kind with null.
    return GetObjectType(object) == OBJ_REGION ? HGDI_ERROR : nullptr;
}
INT_PTR WINAPI InjectDialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param) {
    if (!Fails(&InjectDialogBoxParamA)) return DialogBoxParamA(instance, name, owner, proc, param);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
}
UINT_PTR WINAPI InjectSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (Fails(&InjectSetTimer)) return NoObject<UINT_PTR>();
    const UINT_PTR timer = SetTimer(window, id, elapse, proc);
    return window ? timer : Noted(threadTimers, timer);
}

// ---- Files and registry --------------------------------------------------------

HANDLE WINAPI InjectCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (!Fails(&InjectCreateFileA))
        return CreateFileA(name, access, share, security, disposition, flags, templateFile);
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return INVALID_HANDLE_VALUE;
}
BOOL WINAPI InjectReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                           LPOVERLAPPED overlapped) {
    if (!Fails(&InjectReadFile)) return ReadFile(file, buffer, size, read, overlapped);
    if (read) *read = 0;
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return FALSE;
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
    if (Fails(&InjectNext)) {
        if (fetched) *fetched = 0;
        return E_OUTOFMEMORY;
    }
    return As<HRESULT(STDMETHODCALLTYPE*)(IEnumIDList*, ULONG, LPITEMIDLIST*, ULONG*)>(
        OriginalMethod(self, kNext))(self, count, items, fetched);
}
HRESULT STDMETHODCALLTYPE InjectEnumObjects(IShellFolder* self, HWND owner, SHCONTF flags,
                                            IEnumIDList** items) {
    if (Fails(&InjectEnumObjects)) {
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
    if (Fails(&InjectBindToObject)) {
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

HRESULT WINAPI InjectSHGetDesktopFolder(IShellFolder** folder) {
    if (Fails(&InjectSHGetDesktopFolder)) {
        if (folder) *folder = nullptr;
        return E_OUTOFMEMORY;
    }
    const HRESULT result = SHGetDesktopFolder(folder);
    if (SUCCEEDED(result) && folder && *folder)
        PatchMethod(*folder, kBindToObject, reinterpret_cast<void*>(&InjectBindToObject));
    return result;
}
HRESULT WINAPI InjectSHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList) {
    if (Fails(&InjectSHGetSpecialFolderLocation)) {
        if (idList) *idList = nullptr;
        return E_OUTOFMEMORY;
    }
    return SHGetSpecialFolderLocation(owner, folder, idList);
}
HRESULT WINAPI InjectSHGetMalloc(IMalloc** allocator) {
    if (Fails(&InjectSHGetMalloc)) {
        if (allocator) *allocator = nullptr;
        return E_OUTOFMEMORY;
    }
    return SHGetMalloc(allocator);
}

template <typename Fn>
Injection Row(const char* name, Family family, Fn wrapper) {
    return Injection{name, family, reinterpret_cast<void*>(wrapper)};
}

// One row per wrapped function. The shell's methods have rows too, for
// their family and name: their wrappers go into method tables, above, and no
// import has such a name. A wrapper of two names is known by its first.
const Injection kInjections[] = {
    Row("malloc", Family::Memory, &InjectMalloc),
    Row("calloc", Family::Memory, &InjectCalloc),
    Row("realloc", Family::Memory, &InjectRealloc),
    Row("_strdup", Family::Memory, &InjectStrdup),
    Row("strdup", Family::Memory, &InjectStrdup),
    Row("HeapAlloc", Family::Memory, &Failing<&HeapAlloc>::WithNull<>),
    Row("HeapReAlloc", Family::Memory, &Failing<&HeapReAlloc>::WithNull<>),
    Row("LocalAlloc", Family::Memory, &Failing<&LocalAlloc>::WithNull<>),
    Row("GlobalAlloc", Family::Memory, &Failing<&GlobalAlloc>::WithNull<>),
    Row("CreateCompatibleDC", Family::Objects, &Failing<&CreateCompatibleDC>::WithNull<&gdiObjects>),
    Row("CreateSolidBrush", Family::Objects, &Failing<&CreateSolidBrush>::WithNull<&gdiObjects>),
    Row("CreateBrushIndirect", Family::Objects, &Failing<&CreateBrushIndirect>::WithNull<&gdiObjects>),
    Row("CreatePen", Family::Objects, &Failing<&CreatePen>::WithNull<&gdiObjects>),
    Row("CreateFontA", Family::Objects, &Failing<&CreateFontA>::WithNull<&gdiObjects>),
    Row("CreateFontIndirectA", Family::Objects, &Failing<&CreateFontIndirectA>::WithNull<&gdiObjects>),
    Row("CreateCompatibleBitmap", Family::Objects,
        &Failing<&CreateCompatibleBitmap>::WithNull<&gdiObjects>),
    Row("CreateDIBSection", Family::Objects, &InjectCreateDIBSection),
    Row("SelectObject", Family::Objects, &InjectSelectObject),
    Row("CreateWindowExA", Family::Objects, &Failing<&CreateWindowExA>::WithNull<&windows>),
    Row("DialogBoxParamA", Family::Objects, &InjectDialogBoxParamA),
    Row("CreateDialogParamA", Family::Objects, &Failing<&CreateDialogParamA>::WithNull<&windows>),
    Row("SetTimer", Family::Objects, &InjectSetTimer),
    Row("SetWindowsHookExA", Family::Objects, &Failing<&SetWindowsHookExA>::WithNull<&hooks>),
    Row("CreateFileA", Family::Files, &InjectCreateFileA),
    Row("ReadFile", Family::Files, &InjectReadFile),
    Row("RegOpenKeyExA", Family::Files, &Failing<&RegOpenKeyExA>::WithCode<ERROR_OUTOFMEMORY>),
    Row("RegQueryValueExA", Family::Files, &Failing<&RegQueryValueExA>::WithCode<ERROR_OUTOFMEMORY>),
    Row("SHGetDesktopFolder", Family::Shell, &InjectSHGetDesktopFolder),
    Row("SHGetSpecialFolderLocation", Family::Shell, &InjectSHGetSpecialFolderLocation),
    Row("SHGetMalloc", Family::Shell, &InjectSHGetMalloc),
    Row("SHGetDataFromIDListA", Family::Shell, &Failing<&SHGetDataFromIDListA>::WithCode<E_OUTOFMEMORY>),
    Row("SHEmptyRecycleBinA", Family::Shell, &Failing<&SHEmptyRecycleBinA>::WithCode<E_OUTOFMEMORY>),
    Row("CoInitializeEx", Family::Shell, &Failing<&CoInitializeEx>::WithCode<E_OUTOFMEMORY>),
    Row("CoInitialize", Family::Shell, &Failing<&CoInitialize>::WithCode<E_OUTOFMEMORY>),
    Row("IShellFolder::BindToObject", Family::Shell, &InjectBindToObject),
    Row("IShellFolder::EnumObjects", Family::Shell, &InjectEnumObjects),
    Row("IEnumIDList::Next", Family::Shell, &InjectNext),
    Row("CreateThread", Family::Threads, &Failing<&CreateThread>::WithNull<>),
    Row("CreateEventA", Family::Threads, &Failing<&CreateEventA>::WithNull<>),
};

const Injection* RowOf(void* wrapper) {
    for (const Injection& row : kInjections)
        if (row.wrapper == wrapper) return &row;
    return nullptr;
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
    return LoadWithImports(path.c_str(), [](const char* function, void*) -> void* {
        const Injection* row = FindImportWrapper(kInjections, function);
        return row ? row->wrapper : nullptr;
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

std::vector<InjectionRun> RunWithEachFailure(const std::function<void()>& scenario, int runsPerFamily,
                                             const std::vector<Family>& families,
                                             const std::function<void(const InjectionRun&)>& check) {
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

int RunsPerFamily(int onTheTestMachine, int onTheHost) {
    return ScaledCount(100) >= 100 ? onTheHost : onTheTestMachine;
}

}  // namespace testsupport
