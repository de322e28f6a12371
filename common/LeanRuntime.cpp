// Linked into every plug-in DLL built with exception support, beside
// QuietTerminate.cpp: small stand-ins for runtime pieces whose originals cost
// far more than the plug-ins use, or call what the 9x family of Windows has
// only as failing stubs. A plug-in built without exception support links
// none of those pieces.
#include "common/LeanRuntime.h"

#include <windows.h>

#include <exception>
#include <new>

namespace {

// What the library's checks throw (a length past max_size, a position past
// the end). Every one of them ends at an exception barrier, which catches
// anything; deriving from std::exception keeps a narrower catch working too.
// The originals throw std::length_error and its kin, whose std::string-based
// messages link the runtime's whole reference-counted string and the exception
// classes built on it (tens of kilobytes) into each DLL.
class LibraryCheckFailed : public std::exception {
public:
    explicit LibraryCheckFailed(const char* what) : what_(what) {}
    const char* what() const noexcept override { return what_ ? what_ : "library check"; }

private:
    const char* what_;
};

[[noreturn]] void fail(const char* what) { throw LibraryCheckFailed(what); }

// The runtime's own mutexes (exception allocation pool, static guards) are
// unnamed semaphores made with CreateSemaphoreW, a failing stub on the 9x
// family. Its import slot is filled with this ANSI equivalent instead, so
// the DLL imports no wide-character function the 9x family lacks.
//
// The runtime makes those mutexes once per load of the DLL and never closes
// them, so a host that loads and unloads the DLL would keep a handle or two
// per cycle. They are noted here and closed when the DLL unloads.
constexpr LONG kNotedSemaphores = 8;
HANDLE notedSemaphores[kNotedSemaphores];
LONG semaphoresMade = 0;

HANDLE WINAPI CreateUnnamedSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum,
                                     LPCWSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE made = CreateSemaphoreA(attributes, initial, maximum, nullptr);
    if (made != nullptr) {
        const LONG slot = InterlockedIncrement(&semaphoresMade) - 1;
        if (slot < kNotedSemaphores) notedSemaphores[slot] = made;
    }
    return made;
}

}  // namespace

#if defined(__i386__)
#define TS_IMPORT_SLOT(name, bytes) "__imp__" #name "@" #bytes
#else
#define TS_IMPORT_SLOT(name, bytes) "__imp_" #name
#endif

extern "C" {
extern HANDLE(WINAPI* const createSemaphoreSlot)(LPSECURITY_ATTRIBUTES, LONG, LONG,
                                                 LPCWSTR) __asm__(TS_IMPORT_SLOT(CreateSemaphoreW, 16));
HANDLE(WINAPI* const createSemaphoreSlot)
(LPSECURITY_ATTRIBUTES, LONG, LONG,
 LPCWSTR) __asm__(TS_IMPORT_SLOT(CreateSemaphoreW, 16)) = CreateUnnamedSemaphore;
}

namespace common {

// A mutex of the runtime only waits on its semaphore when another thread
// holds it; at unload no other thread runs the DLL's code, so whatever the
// runtime still does after this (its static destructors) never waits on one.
void CloseRuntimeSemaphores() {
    const LONG made = semaphoresMade < kNotedSemaphores ? semaphoresMade : kNotedSemaphores;
    for (LONG i = 0; i < made; ++i) {
        CloseHandle(notedSemaphores[i]);
        notedSemaphores[i] = nullptr;
    }
    semaphoresMade = 0;
}

}  // namespace common

// Every throw helper of the library's one module of them is given here, so
// that module is never linked (it would bring its neighbours back).
namespace std {
void __throw_bad_exception() { throw std::bad_exception(); }
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_bad_cast() { fail("bad cast"); }
void __throw_bad_typeid() { fail("bad typeid"); }
void __throw_logic_error(const char* what) { fail(what); }
void __throw_domain_error(const char* what) { fail(what); }
void __throw_invalid_argument(const char* what) { fail(what); }
void __throw_length_error(const char* what) { fail(what); }
void __throw_out_of_range(const char* what) { fail(what); }
void __throw_out_of_range_fmt(const char* what, ...) { fail(what); }
void __throw_runtime_error(const char* what) { fail(what); }
void __throw_range_error(const char* what) { fail(what); }
void __throw_overflow_error(const char* what) { fail(what); }
void __throw_underflow_error(const char* what) { fail(what); }
}  // namespace std
