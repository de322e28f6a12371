// Linked into every plug-in DLL built with exception support, beside
// QuietTerminate.cpp: small stand-ins for runtime pieces whose originals cost
// far more than the plug-ins use, or call what the 9x family of Windows has
// only as failing stubs. A plug-in built without exception support links
// none of those pieces.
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
HANDLE WINAPI CreateUnnamedSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial,
                                     LONG maximum, LPCWSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateSemaphoreA(attributes, initial, maximum, nullptr);
}

}  // namespace

#if defined(__i386__)
#define TS_IMPORT_SLOT(name, bytes) "__imp__" #name "@" #bytes
#else
#define TS_IMPORT_SLOT(name, bytes) "__imp_" #name
#endif

extern "C" {
extern HANDLE(WINAPI* const createSemaphoreSlot)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR)
    __asm__(TS_IMPORT_SLOT(CreateSemaphoreW, 16));
HANDLE(WINAPI* const createSemaphoreSlot)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR)
    __asm__(TS_IMPORT_SLOT(CreateSemaphoreW, 16)) = CreateUnnamedSemaphore;
}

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
